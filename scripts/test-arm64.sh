#!/usr/bin/env bash
# The headless core on 64-bit ARM: cross-compiles the engine layer with the headless backend,
# the slot math, the game (libquenvar.so too) and the math tool with Debian's aarch64 cross
# toolchain, checks that what came out is aarch64 code, and runs their unit tests under
# qemu-user. Left out, because they need a Java VM, SDL or the server on the target: the
# bridge tests with a JVM, the scenario runner, the SDL, server, desktop and tools tests.
# The art pack is made by the host build (build/, target artpack) and used as it is.
# Usage: scripts/test-arm64.sh        (build folder: build-arm64/)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh arm64
source scripts/env.sh

# The art pack from the host build: the test build's when there is one, else a host build of
# its own without the tests.
host=build
[ -f build/CMakeCache.txt ] || host=build-arm64-host
[ "$host" = build ] || cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVAR_BUILD_TESTS=OFF >/dev/null
cmake --build "$host" -j "$QUENVAR_JOBS" --target artpack

cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVAR_WERROR=ON -DQUENVAR_CORE_ONLY=ON \
  -DQUENVAR_JNI_INCLUDE="$JAVA_HOME/include" -DQUENVAR_ASSETS_DIR="$PWD/$host/assets" \
  -DQUENVAR_TEST_TIME_SCALE=3 >/dev/null
cmake --build build-arm64 -j "$QUENVAR_JOBS"

for program in build-arm64/quenvar-math build-arm64/libquenvar.so build-arm64/tests/game/game_tests; do
  if ! file -L "$program" | grep -q 'ARM aarch64'; then
    echo "test-arm64.sh: $program is not aarch64 code: $(file -L "$program")" >&2
    exit 1
  fi
done
ctest --test-dir build-arm64 --output-on-failure -j "$QUENVAR_JOBS"
