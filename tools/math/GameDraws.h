// The game's own spin draws: the 32-bit generator the game's scripted runs install as its
// random source (std::mt19937, fed the seed as is), five draws per spin, reel 1 to 5, each
// reel stopping where the game's reel stops for that draw (`stopFromDraw`: target draw mod
// 12, at rest one entry before it).
#pragma once

#include <cstdint>
#include <random>

#include "GameGenerator.h"
#include "slotmath/Lines.h"
#include "slotmath/SpinTable.h"
#include "slotmath/Strip.h"

namespace mathreport {

class GameDraws {
 public:
  // Stream 0 is the generator exactly as the game seeds it, so the first Monte Carlo chunk
  // plays the spins a game screen plays on `std::mt19937(seed)`; every further chunk of a
  // run has its own sequence from the seed and its number.
  GameDraws(std::uint32_t seed, std::uint64_t stream) : random_(generatorFor(seed, stream)) {}

  slotmath::Stops nextStops() {
    slotmath::Stops stops;
    random_.nextStops<slotmath::kReelCount>(stops.data());
    return stops;
  }
  std::uint32_t nextCombination() { return slotmath::stopCombination(nextStops()); }

  // Takes the next spin's draws unseen (after combinationAhead(0, ...) told them).
  void skipSpin() { random_.skip(slotmath::kReelCount); }

  // The combination of the spin `spins` spins after the next one, if its draws are already
  // made (for reading its record ahead; nothing is drawn).
  bool combinationAhead(int spins, std::uint32_t& combination) const {
    slotmath::Stops stops;
    for (int r = 0; r < slotmath::kReelCount; ++r)
      if ((stops[r] = random_.peekStop(spins * slotmath::kReelCount + r)) < 0) return false;
    combination = slotmath::stopCombination(stops);
    return true;
  }

 private:
  static GameGenerator generatorFor(std::uint32_t seed, std::uint64_t stream) {
    if (stream == 0) return GameGenerator(seed);
    std::seed_seq mixed{seed, static_cast<std::uint32_t>(stream), static_cast<std::uint32_t>(stream >> 32)};
    return GameGenerator(mixed);
  }

  GameGenerator random_;
};

}  // namespace mathreport
