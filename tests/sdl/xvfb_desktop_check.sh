#!/usr/bin/env bash
# The desktop edition in a real X window (Xvfb) with the real Java host: the player closes the
# cross-promotion screen, the splash screen leads to the slot machine, a click on the spin
# button spins, the Space key spins again, a frame is captured, and Escape (the Back key)
# leaves the game. The player (desktop_check_player.py) goes on when the game's saved settings
# show the step before took effect, not after fixed times, so a loaded machine cannot make a
# step miss. Checked: the window's class is quenvar / Quenvar, each spin counted as its press
# started it, the launcher ends cleanly soon after Escape (well before its safety time-out),
# the capture is a 1422 x 800 PNG, and the saved settings show two spins played. No server:
# the host's requests fail and the game plays offline.
# Usage: xvfb_desktop_check.sh JAR LIBQUENVAR ASSETS_DIR
set -euo pipefail
jar="$1" lib="$2" assets="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/lib/xvfb.sh"
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
[ -e /usr/lib/x86_64-linux-gnu/libXtst.so.6 ] || ldconfig -p | grep -q libXtst.so.6 || { echo "no libXtst"; exit 77; }

work="$(mktemp -d -t quenvar-xvfb-XXXXXX)"
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  xvfb_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start 90 140 "$work/xvfb.log" || exit 1

export HOME="$work/home" XDG_DATA_HOME="" XDG_CONFIG_HOME=""
export SDL_AUDIODRIVER=dummy QUENVAR_SERVER=http://127.0.0.1:9
mkdir -p "$HOME"
data="$work/data"
# A fixed seed: the first spin opens no popup that waits for Collect (an unseeded one now
# and then did, and the game rightly ignored every Space after it).
java -Dquenvar.lib="$lib" -jar "$jar" --assets "$assets" --data "$data" --seed 20240611 \
  --quit-after 300 --capture-at 11 --capture "$work/last.png" >"$work/game.log" 2>&1 &
game_pid=$!

# The first frame writes the settings: the window is up. Then, as a player: close the
# cross-promotion screen (its close button at the top-left), wait for the splash screen to
# hand over to the slot machine, press the spin button briefly; after the capture, Escape.
for _ in $(seq 200); do [ -f "$data/settings.store" ] && break; sleep 0.1; done
[ -f "$data/settings.store" ] || { echo "the game never drew a frame"; cat "$work/game.log"; exit 1; }
classes="$(python3 "$here/x11_window_class.py" 10 quenvar)"
if ! grep -qx "quenvar Quenvar" <<<"$classes"; then echo "no window of class quenvar / Quenvar: $classes"; exit 1; fi
python3 "$here/desktop_check_player.py" "$data" "$work/last.png" ||
  { echo "the player stopped; the game's output:"; tail -20 "$work/game.log"; exit 1; }

# Escape ends the game within a few frames; 30 s allow for a loaded machine, and the safety
# time-out (--quit-after) is far later.
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then echo "Escape did not end the game"; exit 1; fi
status=0
wait "$game_pid" || status=$?
game_pid=""
if [ "$status" -ne 0 ]; then echo "the launcher ended with $status"; tail -20 "$work/game.log"; exit 1; fi
python3 - "$work/last.png" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", "the capture is not a PNG"
w, h = struct.unpack(">II", head[16:24])
assert (w, h) == (1422, 800), f"the capture is {w} x {h}"
PY
grep -q $'^games\ti\t2$' "$data/settings.store" || { echo "not two spins saved:"; cat "$data/settings.store"; exit 1; }
echo "desktop under Xvfb: window class quenvar / Quenvar, spun from a click and from Space, captured, left with Escape"
