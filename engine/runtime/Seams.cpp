// The wall clock and random source seams: the system's by default, replaceable by tests.
#include "engine/runtime/Seams.h"

#include <stdlib.h>  // arc4random
#include <time.h>

#include "engine/base/ProcessWide.h"

namespace eng {

namespace {
// Function-local, so the slot is built on the first call and is ready even when another file's
// static initialiser gets here first.
std::function<int64_t()>& clockOverride() {
    static ProcessWide<std::function<int64_t()>> clock(ResetStage::Seams, "wall clock");
    return *clock;
}
std::function<uint32_t()>& randomOverride() {
    static ProcessWide<std::function<uint32_t()>> source(ResetStage::Seams, "random source");
    return *source;
}
}  // namespace

int64_t wallClockSeconds() {
    // The condition tests the held function itself: a callable's value is returned unchanged, and
    // an empty slot falls through to time().
    if (auto& clock = clockOverride()) return clock();
    return static_cast<int64_t>(time(nullptr));
}

void setWallClock(std::function<int64_t()> clock) { clockOverride() = std::move(clock); }

uint32_t random32() {
    if (auto& source = randomOverride()) return source();
    return arc4random();
}

void setRandomSource(std::function<uint32_t()> source) { randomOverride() = std::move(source); }

}  // namespace eng
