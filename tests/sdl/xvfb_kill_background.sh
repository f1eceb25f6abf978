#!/usr/bin/env bash
# The desktop edition killed right after it went to the background: the game in a real X
# window (Xvfb) with the real Java host, recording itself, spins a few times (a scripted
# player in lockstep); the player then unmaps its window (SDL reports it hidden: the game's
# background call-in, as when a phone's user leaves the app), and as soon as the recording
# shows the call-in has returned the game is killed with SIGKILL. Three rounds on one data
# folder, the window hidden one frame after a spin's stake was handed to the store's worker
# thread, while the reels turn, and after the spin. Checked after each kill: the settings file is
# whole, and every key holds what the game had written to it when it went to the background
# (the recording replayed headless by quenvar-script, its "store" lines collected). No server:
# the game plays offline.
# Usage: xvfb_kill_background.sh JAR LIBQUENVAR ASSETS_DIR RUNNER
set -euo pipefail
jar="$1" lib="$2" assets="$3" runner="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/lib/xvfb.sh"
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
ldconfig -p | grep -q libXtst.so.6 || { echo "no libXtst"; exit 77; }

work="$(mktemp -d -t quenvar-kill-XXXXXX)"
pids=()
cleanup() {
  xvfb_stop
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ "${KEEP_WORK:-0}" = 1 ] && echo "work folder kept: $work" || rm -rf "$work"
}
trap cleanup EXIT

xvfb_start 200 249 "$work/xvfb.log" || exit 1
export HOME="$work/home" XDG_DATA_HOME="" XDG_CONFIG_HOME="" SDL_AUDIODRIVER=dummy
export SDL_RENDER_DRIVER=software QUENVAR_SERVER=http://127.0.0.1:9
mkdir -p "$HOME"
data="$work/data"

# Close the cross-promotion screen, then spin (collecting any award first) three times, then
# hide the window DELAY seconds after the last spin's press: 0.05 is the frame after the one
# whose stake and outcome went to the store's worker thread.
steps() {
  echo "1 click 45 45"
  echo "5 click 1243 732"
  for _ in 1 2; do printf '3.5 click 561 650\n0.3 click 1243 732\n'; done
  echo "$1 hide"
}

round=0
for delay in 0.05 0.5 2; do
  round=$((round + 1))
  steps "$delay" >"$work/round$round.steps"
  rec="$work/round$round.script"
  sock="$work/round$round.player"
  python3 "$here/record_drive.py" "$sock" "$work/round$round.steps" >"$work/round$round.player.log" 2>&1 &
  player_pid=$!
  pids+=($player_pid)
  for _ in $(seq 200); do [ -S "$sock" ] && break; sleep 0.05; done
  [ -S "$sock" ] || { echo "the scripted player did not start:"; cat "$work/round$round.player.log"; exit 1; }
  java -Dquenvar.lib="$lib" -jar "$jar" --assets "$assets" --data "$data" --record "$rec" \
    --seed "2026122$round" --lockstep "$sock" --quit-after 300 >"$work/round$round.log" 2>&1 &
  game_pid=$!
  pids+=($game_pid)
  wait "$player_pid" || { echo "round $round: the scripted player failed:"; cat "$work/round$round.player.log"; exit 1; }
  # The recording writes the call-in's "background" line once the call-in has returned.
  for _ in $(seq 3000); do grep -qx background "$rec" && break; sleep 0.01; done
  grep -qx background "$rec" || { echo "round $round: the game never went to the background"; tail -20 "$work/round$round.log"; exit 1; }
  kill -9 "$game_pid"
  wait "$game_pid" 2>/dev/null || true

  { cat "$rec"; echo "print state"; } >"$work/round$round.replay"
  "$runner" --data "$work/replay$round" "$work/round$round.replay" >"$work/round$round.trace" 2>"$work/round$round.err" \
    || { echo "round $round: the recording does not replay:"; cat "$work/round$round.err"; exit 1; }
  python3 - "$data/settings.store" "$work/round$round.trace" "$round" <<'PY'
import json, sys
store, trace, rnd = sys.argv[1:4]
lines = open(store, encoding="utf-8").read().split("\n")
assert lines[0] == "quenvar-settings\t1", f"round {rnd}: the settings file has no header"
assert lines[-1] == "", f"round {rnd}: the settings file does not end with a line end"
entries = lines[1:-2]
assert lines[-2] == f"end\t{len(entries)}", f"round {rnd}: the settings file is not whole: ends {lines[-2]!r}"
def unescape(s):
    out, i = [], 0
    while i < len(s):
        if s[i] == "\\":
            out.append({"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}[s[i + 1]]); i += 2
        else:
            out.append(s[i]); i += 1
    return "".join(out)
saved = {}
for e in entries:
    key, kind, value = e.split("\t")
    saved[unescape(key)] = (kind, value)
written = {}
for line in open(trace, encoding="utf-8").read().splitlines():
    if line.startswith("store "):
        _, key, value = line.split(" ", 2)
        written[key] = value
assert written, f"round {rnd}: the replay wrote nothing"
for key, value in written.items():
    assert key in saved, f"round {rnd}: {key} written ({value}) but not in the file"
    kind, text = saved[key]
    if kind in "ifd":
        same = float(text) == float(value)
    elif kind == "b":
        same = text == value
    else:
        same = unescape(text) == json.loads(value)
    assert same, f"round {rnd}: {key} is {text} in the file, the game had written {value}"
games = int(saved["games"][1])
assert games >= 3 * int(rnd), f"round {rnd}: only {games} spins saved"
print(f"round {rnd}: {len(written)} keys as the game held them going to the background; "
      f"{games} spins, {saved['score'][1]} coins, spin under way: {saved.get('spin', ('s', ''))[1] or 'none'}")
PY
done
echo "the desktop edition killed right after going to the background lost nothing, three times"
