#!/usr/bin/env bash
# Renders the game's screenshots: the real core in an SDL window on an Xvfb display, driven by
# the scripted tours in tools/screenshots/tours (scripted clock, random source and host answers,
# so the pictures are the same on every run). Writes build/screenshots/*.png:
#   splash crossads game-idle spin-motion line-win big-win gamble info-page leaderboard login-dialog
# Usage: scripts/screenshots.sh [BUILD_DIR]   (installs what is missing and builds first)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$QUENVAR_ROOT"
build="${1:-build}"
scripts/install-deps.sh test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$QUENVAR_JOBS" --target quenvar-screenshots
out="$build/screenshots"
mkdir -p "$out"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null || true; }
trap cleanup EXIT
display=""
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display number"; exit 1; }
Xvfb "$display" -screen 0 1422x800x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X${display#:}" ] || { echo "Xvfb did not start"; cat "$out/xvfb.log"; exit 1; }

export DISPLAY="$display" SDL_AUDIODRIVER=dummy
for tour in tools/screenshots/tours/*.tour; do
  name="$(basename "$tour" .tour)"
  "$build/quenvar-screenshots" --out "$out" "$tour" >"$out/$name.trace" 2>"$out/$name.log" ||
    { echo "the $name tour failed:"; cat "$out/$name.log"; exit 1; }
done
for shot in splash crossads game-idle spin-motion line-win big-win gamble info-page leaderboard login-dialog; do
  [ -s "$out/$shot.png" ] || { echo "no $out/$shot.png"; exit 1; }
done
echo "screenshots in $out:"
ls "$out"/*.png
