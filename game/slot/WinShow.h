// What the slot machine shows over its screen while nothing in the game depends on it: the win
// label counting up to the amount just credited, the pay of the win line on show beside it, and
// a celebration while an award popup (Big Win, level up, free spins) is open: a burst of light
// and a coin shower.
//
// The pictures it draws are its own and not children in the scene graph, so the screen's nodes
// and labels stay exactly what the game made them (the scripted runner lists them); it never
// takes a touch, so nothing it shows stands in the way of a button.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

class GameScene;

namespace eng {
class BitmapLabel;
class Sprite;
}  // namespace eng

class WinShow : public eng::Node {
public:
    static WinShow* create(GameScene* game);  // auto-released
    ~WinShow() override;

    void visit(eng::Renderer& renderer, const eng::Transform& parentToWorld, uint8_t parentOpacity) override;

    // Seconds a count-up to `coins` takes: longer for bigger wins, never more than 2 s.
    static float countUpSeconds(int coins);
    // The number shown t seconds into a count-up to `coins` (eased out, whole coins).
    static int countUpValue(int coins, float t);
    bool countingUp() const { return countTarget_ > 0 && countElapsed_ < countDuration_; }
    bool celebrating() const { return celebrating_; }

private:
    explicit WinShow(GameScene* game);
    void step(float dt);
    void stepCountUp(float dt);
    void stepCelebration(float dt);
    int lineOnShow() const;  // index of the win line whose picture shows, -1 for none

    GameScene* game_;  // not owned: the screen this node belongs to
    // The line pays of the last spin (the screen lets go of its spin's outcome once paid).
    std::vector<long> linePays_;
    // Count-up over the win label.
    std::string lastWinText_;
    int countTarget_ = 0;
    float countElapsed_ = 0, countDuration_ = 0;
    uint8_t winLabelOpacity_ = 255;
    eng::BitmapLabel* countLabel_ = nullptr;  // retained, drawn in place of the win label
    // The pay badge of the win line on show.
    eng::Sprite* payBadge_ = nullptr;         // retained
    eng::BitmapLabel* payLabel_ = nullptr;    // retained
    // Celebration.
    bool celebrating_ = false;
    int restingZ_ = 0;  // this node's z among the screen's children when not celebrating
    float celebrationTime_ = 0;
    eng::Sprite* burst_ = nullptr;            // retained
    struct Coin {
        float x, y, vy, spin, phase, scale;
    };
    std::vector<Coin> coins_;
    eng::Sprite* coin_ = nullptr;             // retained, drawn once per falling coin
    uint32_t seed_ = 0x2545F491u;
};
