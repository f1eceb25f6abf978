// Seeded random sources of the analysis runs (xoshiro256**): 32-bit draws, the width of the
// game's platform source, for the strip shuffle; 64-bit draws for the Monte Carlo's spins.
#pragma once

#include <cstdint>

namespace mathreport {

inline std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class Random64 {
 public:
  // `stream` picks an independent sequence for the same seed (one per Monte Carlo chunk).
  explicit Random64(std::uint64_t seed, std::uint64_t stream = 0) {
    std::uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ull);
    for (std::uint64_t& w : s_) w = splitmix64(x);
  }

  std::uint64_t operator()() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4];
};

// 32-bit draws, two from each 64-bit draw of the same generator (high half first).
class Random32 {
 public:
  // `stream` picks an independent sequence for the same seed (one per Monte Carlo chunk).
  explicit Random32(std::uint64_t seed, std::uint64_t stream = 0) : source_(seed, stream) {}

  std::uint32_t operator()() {
    if (haveSpare_) {
      haveSpare_ = false;
      return spare_;
    }
    const std::uint64_t v = source_();
    spare_ = static_cast<std::uint32_t>(v);
    haveSpare_ = true;
    return static_cast<std::uint32_t>(v >> 32);
  }

 private:
  Random64 source_;
  std::uint32_t spare_ = 0;
  bool haveSpare_ = false;
};

}  // namespace mathreport
