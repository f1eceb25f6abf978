// Block refill of the game generator (MT19937: n 624, m 397, r 31).
#include "GameGenerator.h"

#include "slotmath/Strip.h"
#include "slotmath/VectorPath.h"

namespace mathreport {
namespace {

constexpr int kN = GameGenerator::kStateSize;
constexpr int kM = 397;
constexpr std::uint32_t kMatrix = 0x9908B0DFu;
constexpr std::uint32_t kUpper = 0x80000000u;
constexpr std::uint32_t kLower = 0x7FFFFFFFu;

inline __attribute__((always_inline)) std::uint32_t twist(std::uint32_t a, std::uint32_t b, std::uint32_t far) {
  const std::uint32_t y = (a & kUpper) | (b & kLower);
  return far ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrix);
}

// The whole refill; always inlined, so each variant compiles its own copy of the loops.
inline __attribute__((always_inline)) void refillBody(std::uint32_t* __restrict x, std::uint32_t* __restrict out,
                                                      std::uint8_t* __restrict stops) {
  // The first n - m words read words not yet replaced; the rest read ones replaced n - m
  // (227) words before, farther apart than any vector, so both loops run whole vectors.
  for (int i = 0; i < kN - kM; ++i) x[i] = twist(x[i], x[i + 1], x[i + kM]);
  for (int i = kN - kM; i < kN - 1; ++i) x[i] = twist(x[i], x[i + 1], x[i + kM - kN]);
  x[kN - 1] = twist(x[kN - 1], x[0], x[kM - 1]);
  for (int i = 0; i < kN; ++i) {
    std::uint32_t y = x[i];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    out[i] = y;
    stops[i] = static_cast<std::uint8_t>(slotmath::stopFromDraw(y));
  }
}

void refillPlain(std::uint32_t* x, std::uint32_t* out, std::uint8_t* stops) { refillBody(x, out, stops); }
#ifdef QUENVAR_HAVE_AVX2_PATH
QUENVAR_TARGET_AVX2 void refillAvx2(std::uint32_t* x, std::uint32_t* out, std::uint8_t* stops) {
  refillBody(x, out, stops);
}
#endif

}  // namespace

GameGenerator::GameGenerator(std::uint32_t seed) {
  state_[0] = seed;
  for (int i = 1; i < kN; ++i)
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
}

GameGenerator::GameGenerator(std::seed_seq& seq) {
  seq.generate(state_, state_ + kN);
  // An all-zero state (its one upper bit of word 0 included) would stay zero: the standard
  // engine replaces it.
  bool zero = (state_[0] & kUpper) == 0;
  for (int i = 1; i < kN && zero; ++i) zero = state_[i] == 0;
  if (zero) state_[0] = kUpper;
}

void GameGenerator::refill() {
#ifdef QUENVAR_HAVE_AVX2_PATH
  if (slotmath::vectorPath() == slotmath::VectorPath::Avx2) {
    refillAvx2(state_, out_, stops_);
    next_ = 0;
    return;
  }
#endif
  refillPlain(state_, out_, stops_);
  next_ = 0;
}

}  // namespace mathreport
