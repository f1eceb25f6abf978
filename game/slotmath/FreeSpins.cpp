// Free-spin queue bookkeeping.
#include "slotmath/FreeSpins.h"

namespace slotmath {

int FreeSpinQueue::add(ScatterAward award) {
  if (!award.awarded()) return 0;
  awards_.push_back(award);
  spinsLeft_ += award.spins;
  return award.multiplier;
}

SpentFreeSpin FreeSpinQueue::spend() {
  SpentFreeSpin spent;
  if (awards_.empty()) {
    spent.last = true;
    return spent;
  }
  spent.multiplier = awards_.front().multiplier;
  if (--awards_.front().spins <= 0) awards_.pop_front();
  --spinsLeft_;
  if (awards_.empty() || spinsLeft_ <= 0) {
    // The last free spin: the mode ends as it starts; the spin still pays its award's multiplier.
    spent.last = true;
    spinsLeft_ = 0;
    awards_.clear();
    return spent;
  }
  spent.labelSpins = awards_.front().spins;
  return spent;
}

void FreeSpinQueue::clear() {
  awards_.clear();
  spinsLeft_ = 0;
}

}  // namespace slotmath
