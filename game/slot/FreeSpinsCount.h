// One free-spin award waiting to be played: spins left and the multiplier they pay with.
#pragma once

#include "engine/base/Ref.h"

class FreeSpinsCount : public eng::Ref {
public:
    int spins = 0;
    int multiplier = 1;

    // Auto-released.
    static FreeSpinsCount* create(int spins, int multiplier);

private:
    FreeSpinsCount() = default;
};
