#!/usr/bin/env bash
# Processor use of the desktop edition in a real X window (Xvfb, the default renderer): the
# real Java launcher and host, the player closes the cross-promotion screen, then
#   idle      the game screen with nothing pressed,
#   spinning  auto spin (the spin button held, then "25" in the menu).
# For each, the cores the game's process used over the window (its user + system time / wall
# time), and the X server's beside it. No server: the host's requests fail and the game plays
# offline. Usage: scripts/bench-desktop-cpu.sh [SECONDS per measurement, default 10]
# Environment: QUENVAR_BUILD_DIR (default build); SDL_RENDER_DRIVER to try another renderer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
cd "$QUENVAR_ROOT"
seconds="${1:-10}"
build="$(cd "${QUENVAR_BUILD_DIR:-build}" && pwd)"
jar="$build/quenvar-desktop.jar" lib="$build/libquenvar.so" assets="$build/assets"
for f in "$jar" "$lib" "$assets"; do [ -e "$f" ] || { echo "missing $f: build first"; exit 1; }; done
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/install-deps.sh test)"; exit 1; }
clicks="$QUENVAR_ROOT/tests/sdl/xtest_clicks.py"

work="$(mktemp -d /tmp/quenvar-cpu-XXXXXX)"
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  xvfb_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start 150 200 "$work/xvfb.log" || exit 1

export HOME="$work/home" XDG_DATA_HOME="" XDG_CONFIG_HOME=""
export SDL_AUDIODRIVER=dummy QUENVAR_SERVER=http://127.0.0.1:9
mkdir -p "$HOME"
java -Dquenvar.lib="$lib" -jar "$jar" --assets "$assets" --data "$work/data" \
  --quit-after $((4 * seconds + 60)) >"$work/game.log" 2>&1 &
game_pid=$!
for _ in $(seq 200); do [ -f "$work/data/settings.store" ] && break; sleep 0.1; done
[ -f "$work/data/settings.store" ] || { echo "the game never drew a frame"; cat "$work/game.log"; exit 1; }

# Clock ticks of user + system time of a process (all its threads).
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
# Cores used by the game and by the X server over the next N seconds.
measure() {
  local g0 x0 t0 g1 x1 t1
  g0=$(ticks "$game_pid") x0=$(ticks "$xvfb_pid") t0=$(date +%s.%N)
  sleep "$seconds"
  g1=$(ticks "$game_pid") x1=$(ticks "$xvfb_pid") t1=$(date +%s.%N)
  awk -v name="$1" -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v t0="$t0" -v t1="$t1" -v hz="$hz" \
    'BEGIN { w = t1 - t0; printf "%-9s game %.3f cores  X server %.3f cores  (over %.1f s)\n", name, g / hz / w, x / hz / w, w }'
}

games() { awk -F'\t' '$1 == "games" { print $3 }' "$work/data/settings.store"; }

# Close the cross-promotion screen; the splash screen hands over to the slot machine.
python3 "$clicks" 45 45 0.1 1.0
sleep 6
measure idle
# Hold the spin button (the autoplay menu opens), choose 25 spins.
python3 "$clicks" 1243 732 2.5 0.5  1272 480 0.1 1.0
sleep 3
echo "spins played before: $(games)"
measure spinning
echo "spins played: $(games)"
