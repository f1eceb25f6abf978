// The best match of one bet line while it is evaluated.
#pragma once

#include "engine/base/Ref.h"

class ItemcountBet : public eng::Ref {
public:
    int symbol = -1;  // best paying symbol, -1 for none
    int pay = 0;      // its pay per coin of line bet
    int count = 0;    // positions counted for it, wilds included

    // Auto-released.
    static ItemcountBet* create(int symbol, int pay, int count);

private:
    ItemcountBet() = default;
};
