// Which instruction set the slot math's hot loops run on. One binary carries a plain copy of
// each loop (the build's baseline: SSE2 on x86-64, NEON on AArch64) and, on x86-64, a copy
// compiled for AVX2; the wider one is chosen at run time when the processor has it.
#pragma once

namespace slotmath {

enum class VectorPath { Plain, Avx2 };

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QUENVAR_HAVE_AVX2_PATH 1
// Marks the AVX2 copy of a loop; the loop body itself is an always-inlined function, so each
// copy is compiled for its own instruction set.
#define QUENVAR_TARGET_AVX2 __attribute__((target("avx2")))
#endif

// The widest path this processor runs (detected once).
VectorPath bestVectorPath();
// The path the loops take now: the best one unless a benchmark or test chose another.
VectorPath vectorPath();
// Chooses a path for the loops (benchmarks compare them); one the processor lacks falls back
// to the plain path. Not for use while another thread builds tables.
void setVectorPath(VectorPath path);
const char* vectorPathName(VectorPath path);

}  // namespace slotmath
