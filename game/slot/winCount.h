// One pay entry of a symbol: how many matching positions on a bet line pay how much.
#pragma once

#include "engine/base/Ref.h"

class winCount : public eng::Ref {
public:
    int count = 0;  // matching positions on a line, 2 to 5
    int pay = 0;    // coins per coin of line bet for that count

    // Auto-released.
    static winCount* create(int count, int pay);

private:
    winCount() = default;
};
