// The game generator of the Monte Carlo's game draws: the 32-bit Mersenne Twister the
// game's scripted runs install as the game's random source (the same values as
// std::mt19937 for the same seed), made in blocks: each refill twists the whole state and
// tempers all 624 next values in one pass of plain vertical loops, and works out beside each
// value the stop a reel comes to for it (`slotmath::stopFromDraw`); the refill is compiled
// once for the build's baseline and once for AVX2, chosen at run time
// (slotmath::vectorPath()).
#pragma once

#include <cstdint>
#include <random>

namespace mathreport {

class GameGenerator {
 public:
  static constexpr int kStateSize = 624;

  // As std::mt19937(seed).
  explicit GameGenerator(std::uint32_t seed);
  // As std::mt19937(seq).
  explicit GameGenerator(std::seed_seq& seq);

  std::uint32_t operator()() {
    if (__builtin_expect(next_ == kStateSize, 0)) refill();
    return out_[next_++];
  }
  // The next draw as the stop of a reel (the draw is taken as by operator()).
  int nextStop() {
    if (__builtin_expect(next_ == kStateSize, 0)) refill();
    return stops_[next_++];
  }
  // The next `n` draws as stops, n at most kStateSize.
  template <int n>
  void nextStops(int* stops) {
    if (__builtin_expect(next_ + n <= kStateSize, 1)) {
      for (int i = 0; i < n; ++i) stops[i] = stops_[next_ + i];
      next_ += n;
    } else {
      for (int i = 0; i < n; ++i) stops[i] = nextStop();
    }
  }

  // Takes `n` draws unseen; only draws this block holds (peekStop told them).
  void skip(int n) { next_ += n; }

  // The stop of the draw `k` draws after the next one (0: the next) without drawing it, when
  // this block already holds it; -1 otherwise.
  int peekStop(int k) const { return next_ + k < kStateSize ? stops_[next_ + k] : -1; }

 private:
  void refill();

  std::uint32_t state_[kStateSize];
  std::uint32_t out_[kStateSize];
  std::uint8_t stops_[kStateSize];
  int next_ = kStateSize;
};

}  // namespace mathreport
