// One of the twenty bet lines: its picture over the reels and whether it paid last spin.
#pragma once

#include "engine/base/Ref.h"

namespace eng {
class ImageButton;
class Sprite;
}  // namespace eng

class BetLine : public eng::Ref {
public:
    eng::Sprite* lineSprite = nullptr;        // not owned (a child of the game screen)
    eng::ImageButton* lineButton = nullptr;   // not used by the game screen
    bool enabled = true;                      // takes part in evaluation
    bool won = false;                         // paid in the last evaluation

    // Auto-released.
    static BetLine* create(eng::Sprite* lineSprite);

private:
    BetLine() = default;
};
