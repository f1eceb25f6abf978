// Free-spin award record.
#include "slot/FreeSpinsCount.h"

// Packs one award's spins and multiplier into a reference-counted record for a queue.
FreeSpinsCount* FreeSpinsCount::create(int spins, int multiplier) {
    auto* award = new FreeSpinsCount();
    award->spins = spins;
    award->multiplier = multiplier;
    award->autorelease();
    return award;
}
