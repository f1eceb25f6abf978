// Bet line record.
#include "slot/BetLine.h"

// Makes the record that ties a line's picture to its win flag.
BetLine* BetLine::create(eng::Sprite* lineSprite) {
    auto* line = new BetLine();
    line->lineSprite = lineSprite;
    line->autorelease();
    return line;
}
