// Pay entry record.
#include "slot/winCount.h"

// Builds one auto-released entry, storing both numbers unchecked.
winCount* winCount::create(int count, int pay) {
    auto* entry = new winCount();
    entry->count = count;
    entry->pay = pay;
    entry->autorelease();
    return entry;
}
