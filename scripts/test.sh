#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds the
# sanitizer variant and runs every test that does not start a Java VM.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$QUENVAR_ROOT"
scripts/install-deps.sh test

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVAR_WERROR=ON
cmake --build build -j "$QUENVAR_JOBS"
ctest --test-dir build --output-on-failure -j "$QUENVAR_JOBS"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUENVAR_SANITIZE=ON -DQUENVAR_WERROR=ON
cmake --build build-asan -j "$QUENVAR_JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$QUENVAR_JOBS" -LE jvm
echo "All tests passed."
