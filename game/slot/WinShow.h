// What the slot machine shows over its screen while nothing in the game depends on it: the win
// label counting up to the amount just credited, the pay of the win line on show beside it, and
// a celebration while an award popup (Big Win, level up, free spins) is open: a burst of light,
// a coin shower and the popup's coins counting up. A count-up ticks while it runs.
//
// The pictures it draws are its own and not children in the scene graph, so the screen's nodes
// and labels stay exactly what the game made them (the scripted runner lists them); it never
// takes a touch, so nothing it shows stands in the way of a button. The burst and the coin
// shower of a celebrated popup are drawn from a childless node it places in that popup, under
// the popup's panel (CelebrationBackdrop), so no coin crosses the popup's words or buttons.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "slot/CountUp.h"

class CelebrationBackdrop;
class ExitLayer;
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
    // Off the running scene nothing counts or ticks on.
    void onExit() override;

    bool countingUp() const { return winCount_.running(); }
    bool celebrating() const { return celebrating_; }
    // The award popup's coins counting up (its label keeps the sum).
    const CountUp& awardCount() const { return awardCount_; }
    bool ticking() const { return tickOn_; }
    // Ends the count-ups now, so each label shows the sum it holds (what a picture of the screen
    // must show), and the ticking with them. A popup whose count ended does not count again.
    void showCreditedSums();
    // Where the pay of win line `line` (0..19) is shown: the centre of its badge, in design
    // points from the top-left.
    static eng::Vec2 payBadgeCentre(int line);
    // The burst (while celebrating) and the falling coins, over the screen.
    void drawCelebration(eng::Renderer& renderer, uint8_t opacity);

private:
    explicit WinShow(GameScene* game);
    void step(float dt);
    void stepCountUp(float dt, bool award);
    void stepCelebration(float dt, bool award);
    void stepAwardCount(float dt);
    void stepTicking();
    ExitLayer* topAward() const;  // the award popup in front, or null
    void placeBackdrop();         // under the panel of the award popup in front, or nowhere
    int lineOnShow() const;  // index of the win line whose picture shows, -1 for none

    GameScene* game_;  // not owned: the screen this node belongs to
    // The line pays of the last spin (the screen lets go of its spin's outcome once paid).
    std::vector<long> linePays_;
    // Count-up over the win label.
    std::string lastWinText_;
    CountUp winCount_;
    // Count-up over the coins of the award popup in front; each popup counts once.
    CountUp awardCount_;
    eng::RefPtr<ExitLayer> countedAward_;
    bool tickOn_ = false;     // a count runs and its ticking was asked for
    unsigned tickSound_ = 0;  // the ticking loop's id, 0 when it could not play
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
    // Where the burst and coins are drawn while an award popup is in front; with no parent
    // they are drawn over the screen with the rest of the show.
    eng::RefPtr<CelebrationBackdrop> backdrop_;
    uint32_t seed_ = 0x2545F491u;
};
