// Run-time detection of the vector units.
#include "slotmath/VectorPath.h"

#include <atomic>

namespace slotmath {
namespace {

// Detects the processor's widest path once and keeps the current choice in an atomic that
// setVectorPath can replace.
VectorPath detect() {
#ifdef QUENVAR_HAVE_AVX2_PATH
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return VectorPath::Avx2;
#endif
  return VectorPath::Plain;
}

// The function-local static is set up on first use, so callers running during static
// initialisation are served too.
std::atomic<VectorPath>& chosen() {
  static std::atomic<VectorPath> path{bestVectorPath()};
  return path;
}

}  // namespace

VectorPath bestVectorPath() {
  static const VectorPath best = detect();
  return best;
}

// Relaxed order suffices because no other data is published through this value.
VectorPath vectorPath() { return chosen().load(std::memory_order_relaxed); }

void setVectorPath(VectorPath path) {
  chosen().store(path == VectorPath::Avx2 && bestVectorPath() == VectorPath::Avx2 ? VectorPath::Avx2 : VectorPath::Plain,
                 std::memory_order_relaxed);
}

const char* vectorPathName(VectorPath path) { return path == VectorPath::Avx2 ? "avx2" : "plain"; }

}  // namespace slotmath
