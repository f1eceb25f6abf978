// The wall clock and the random source the game reads. The engine never reads a clock or a
// random source itself: the platform (desktop) or the test (runner) installs them.
#pragma once

#include <cstdint>
#include <functional>

namespace eng {

// Whole seconds since the Unix epoch. Default: the system clock.
int64_t wallClockSeconds();
void setWallClock(std::function<int64_t()> clock);  // empty restores the system clock

// A uniform 32-bit random number. Default: the C library's arc4random.
uint32_t random32();
void setRandomSource(std::function<uint32_t()> source);  // empty restores arc4random

}  // namespace eng
