// The leaderboard row record.
#include "online/score.h"

score* score::create() {
    auto* row = new score();
    row->autorelease();
    return row;
}
