#!/usr/bin/env bash
# Renders the game's screenshots: the real core in an SDL window on an Xvfb display, driven by
# the scripted tours in tools/screenshots/tours (scripted clock, random source and host answers,
# so the pictures are the same on every run). Writes build/screenshots/*.png:
#   splash crossads game-idle spin-motion line-win big-win gamble info-page leaderboard login-dialog
# and more states of the same screens (the submit screen, the account dialogs, the gamble's
# collect, the picture a Big Win shares with its caption: shared-picture.png, the experience
# bar more than half full).
# Usage: scripts/screenshots.sh [BUILD_DIR]   (installs what is missing and builds first)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
cd "$QUENVAR_ROOT"
build="${1:-build}"
scripts/install-deps.sh test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$QUENVAR_JOBS" --target quenvar-screenshots
out="$build/screenshots"
mkdir -p "$out"

cleanup() { xvfb_stop; wait 2>/dev/null || true; }
trap cleanup EXIT
xvfb_start 150 199 "$out/xvfb.log" || exit 1

export SDL_AUDIODRIVER=dummy
for tour in tools/screenshots/tours/*.tour; do
  name="$(basename "$tour" .tour)"
  "$build/quenvar-screenshots" --out "$out" "$tour" >"$out/$name.trace" 2>"$out/$name.log" ||
    { echo "the $name tour failed:"; cat "$out/$name.log"; exit 1; }
done
# The Big Win tour shares its picture into the output folder: the file the player would send.
[ -s "$out/screenshot.png" ] && mv "$out/screenshot.png" "$out/shared-picture.png"
for shot in splash crossads game-idle spin-motion line-win big-win gamble info-page leaderboard login-dialog \
  submit submit-empty login-error signup-dialog forgot-password gamble-collect shared-picture level-progress; do
  [ -s "$out/$shot.png" ] || { echo "no $out/$shot.png"; exit 1; }
done
echo "screenshots in $out:"
ls "$out"/*.png
