// The free-spin queue: awards played oldest first, and the multiplier each free spin pays with.
#pragma once

#include <deque>

#include "slotmath/Scatter.h"

namespace slotmath {

// What one free spin is played with, decided when the spin starts (before its evaluation).
struct SpentFreeSpin {
  int multiplier = 1;   // multiplier the spin's line wins pay with: its own award's
  bool last = false;    // it was the last free spin: the free-spin mode ends as it starts
  int labelSpins = 0;   // remaining spins of the award now first in the queue (count label)
};

// Every spin of an award pays with that award's multiplier, its last one included; a
// multiplier never reaches the spins of another award or a paid spin. A retrigger appends
// its award at the end of the queue.
class FreeSpinQueue {
 public:
  // Queues an award; returns the multiplier the screen shows at once (the award's own).
  // An empty award is ignored and returns 0.
  int add(ScatterAward award);

  // Spends one free spin at the start of a spin. On an empty queue nothing is spent and the
  // spin pays with 1 (`last` set).
  SpentFreeSpin spend();

  int spinsLeft() const { return spinsLeft_; }  // the screen's `freeSpinsLeft`
  bool empty() const { return awards_.empty(); }
  const std::deque<ScatterAward>& awards() const { return awards_; }  // oldest first
  void clear();

 private:
  std::deque<ScatterAward> awards_;
  int spinsLeft_ = 0;
};

// A spin is paid for only when no free spin is left: free spins won during auto spin are
// played before the paid auto spins go on.
inline bool spinIsPaid(int freeSpinsLeft) { return freeSpinsLeft < 1; }

}  // namespace slotmath
