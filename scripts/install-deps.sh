#!/usr/bin/env bash
# Installs the Debian packages Quenvar needs to build, run and test; only what is missing.
# Usage: scripts/install-deps.sh [run|test|arm64]
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  openjdk-17-jdk-headless
  rapidjson-dev zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev libmp3lame-dev libcairo2-dev fonts-lato libfluidsynth-dev timgm6mb-soundfont libx11-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  libcpp-httplib-dev libssl-dev libsodium-dev libsqlite3-dev libpq-dev libicu-dev
)
arm64=0
case "${1:-test}" in
  run)  packages+=(espeak-ng) ;;
  # The cross build of the headless core (scripts/test-arm64.sh): the aarch64 toolchain,
  # qemu-user to run its tests, and the target's own zlib and GoogleTest (Debian multiarch).
  arm64)
    arm64=1
    packages+=(g++-aarch64-linux-gnu qemu-user file zlib1g-dev:arm64 libgtest-dev:arm64) ;;
  test)
    packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev
               xvfb xauth postgresql wrk gdb clang libclang-rt-14-dev clang-tidy) ;;
esac
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if [ "$arm64" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
