// Best-match record of one line.
#include "slot/ItemcountBet.h"

// Fills a line's best-match record and autoreleases it; a caller keeping it must retain it.
ItemcountBet* ItemcountBet::create(int symbol, int pay, int count) {
    auto* best = new ItemcountBet();
    best->symbol = symbol;
    best->pay = pay;
    best->count = count;
    best->autorelease();
    return best;
}
