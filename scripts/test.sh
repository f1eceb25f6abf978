#!/usr/bin/env bash
# The test command (CI runs it): installs what is missing, then runs its stages in turn.
#   gcc    g++ build, every test
#   clang  clang++ build with AddressSanitizer and UndefinedBehaviorSanitizer, every test (the
#          ones that start a Java VM with the options a JVM needs) but the desktop check under
#          Xvfb, whose plain java launcher cannot load sanitizer-built libraries
#   tsan   clang++ build with ThreadSanitizer of the tests labelled "threads" (server worker
#          pool and storage, Monte Carlo, picture decoder, host threads calling into the core)
#   arm64  scripts/test-arm64.sh: the headless core cross-built for aarch64, its tests under qemu
#   tidy   clang-tidy (.clang-tidy) over the C++ files changed against main, on main those of
#          the last commit (scripts/tidy.sh all: the whole tree, some minutes)
#   fuzz   the libFuzzer harnesses of fuzz/ (clang, both sanitizers): their kept crashing
#          inputs, then 20 s of fuzzing each, all cores at once (scripts/fuzz.sh for longer runs)
# So the whole suite runs under both compilers.
# Usage: scripts/test.sh [--compiler gcc|clang] [--tsan] [--stages LIST]
#   --compiler clang  the first stage builds with clang++ (build-clang/) instead of g++
#   --tsan            only the ThreadSanitizer stage
#   --stages LIST     only these stages, comma-separated (e.g. --stages clang,tsan)
# Build folders: build/ (g++), build-clang/ (--compiler clang), build-asan-clang/,
# build-tsan-clang/, build-arm64/, build-tidy/, build-fuzz/. The benchmarks are built by the
# first stage only (the sanitizer builds leave them out: -DQUENVAR_BUILD_BENCHMARKS=OFF).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh test
source scripts/env.sh

stages="gcc,clang,tsan,arm64,tidy,fuzz"
compiler=gcc
while [ $# -gt 0 ]; do
  case "$1" in
    --compiler) compiler="$2"; shift 2 ;;
    --tsan) stages=tsan; shift ;;
    --stages) stages="$2"; shift 2 ;;
    *) echo "test.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$compiler" in
  gcc) ;;
  clang) stages="${stages/gcc/main-clang}" ;;
  *) echo "test.sh: --compiler takes gcc or clang" >&2; exit 2 ;;
esac

# Tests start servers, JVMs and X servers and wait on real time: more jobs than cores only
# makes their deadlines tight.
jobs="$QUENVAR_JOBS"
common=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVAR_WERROR=ON)
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
started=$SECONDS

stage_done() { echo "==== $1 passed ($((SECONDS - started)) s since the start)"; }

configure() {
  local dir="$1"
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
}

run_gcc() {
  configure build "${common[@]}"
  cmake --build build -j "$jobs"
  ctest --test-dir build --output-on-failure -j "$jobs"
  stage_done "g++ build, every test"
}

run_main_clang() {
  configure build-clang "${common[@]}" "${clang[@]}"
  cmake --build build-clang -j "$jobs"
  ctest --test-dir build-clang --output-on-failure -j "$jobs"
  stage_done "clang++ build, every test"
}

run_clang() {
  # The sanitizer options come with each test (cmake/Sanitizers.cmake).
  configure build-asan-clang "${common[@]}" "${clang[@]}" -DCMAKE_BUILD_TYPE=Debug -DQUENVAR_SANITIZE=ON \
    -DQUENVAR_BUILD_BENCHMARKS=OFF
  cmake --build build-asan-clang -j "$jobs"
  ctest --test-dir build-asan-clang --output-on-failure -j "$jobs"
  stage_done "clang++ AddressSanitizer build, every test"
}

run_tsan() {
  configure build-tsan-clang "${common[@]}" "${clang[@]}" -DQUENVAR_TSAN=ON -DQUENVAR_BUILD_BENCHMARKS=OFF
  cmake --build build-tsan-clang -j "$jobs" --target threaded_tests
  ctest --test-dir build-tsan-clang --output-on-failure -j "$jobs" -L threads
  stage_done "clang++ ThreadSanitizer build, the tests that use threads"
}

run_arm64() {
  scripts/test-arm64.sh
  stage_done "aarch64 cross build, its tests under qemu"
}

run_tidy() {
  scripts/tidy.sh changed
  stage_done "clang-tidy on the changed files"
}

run_fuzz() {
  QUENVAR_FUZZ_JOBS="$jobs" scripts/fuzz.sh 20
  stage_done "fuzzing, 20 s each harness"
}

IFS=, read -r -a wanted <<<"$stages"
for stage in "${wanted[@]}"; do
  case "$stage" in
    gcc) run_gcc ;;
    main-clang) run_main_clang ;;
    clang) run_clang ;;
    tsan) run_tsan ;;
    arm64) run_arm64 ;;
    tidy) run_tidy ;;
    fuzz) run_fuzz ;;
    *) echo "test.sh: unknown stage $stage" >&2; exit 2 ;;
  esac
done
echo "All tests passed ($stages) in $((SECONDS - started)) s."
