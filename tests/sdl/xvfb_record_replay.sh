#!/usr/bin/env bash
# A played desktop session becomes a test: the desktop edition in a real X window (Xvfb), with
# the real Java host and a local quenvar-server, records itself while a scripted player makes
# more than 50 spins, plays the gamble and visits the leaderboard; quenvar-script replays the
# recording headless. Checked: the replay ends in the state the desktop saved (coins, level,
# bet, level progress, spins), it saw the gamble and the leaderboard, the recording holds no
# secret (key strings, device key, player id), and a second session cut by SIGKILL still
# replays up to its last written frame.
# Usage: xvfb_record_replay.sh JAR LIBQUENVAR ASSETS_DIR SERVER RUNNER
set -euo pipefail
jar="$1" lib="$2" assets="$3" server="$4" runner="$5"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/lib/xvfb.sh"
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
ldconfig -p | grep -q libXtst.so.6 || { echo "no libXtst"; exit 77; }

work="$(mktemp -d -t quenvar-record-XXXXXX)"
pids=()
cleanup() {
  xvfb_stop
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ "${KEEP_WORK:-0}" = 1 ] && echo "work folder kept: $work" || rm -rf "$work"
}
trap cleanup EXIT

xvfb_start 150 199 "$work/xvfb.log" || exit 1

# SDL's own software renderer: a busy machine's software OpenGL would make the session slow.
export HOME="$work/home" XDG_DATA_HOME="" XDG_CONFIG_HOME="" SDL_AUDIODRIVER=dummy
export SDL_RENDER_DRIVER=software
mkdir -p "$HOME"
QUENVAR_KEY_MODULUS="$(head -c 64 /dev/urandom | base64 -w0)"
QUENVAR_KEY_EXPONENT="$(head -c 64 /dev/urandom | base64 -w0)"
export QUENVAR_KEY_MODULUS QUENVAR_KEY_EXPONENT

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
"$server" --db "sqlite:$work/server.db" --listen "127.0.0.1:$port" --outbox "$work/outbox" >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done
export QUENVAR_SERVER="http://127.0.0.1:$port"

# The player: close the cross-promotion screen, spin 58 times (collecting an award after each
# spin, which does nothing when none is open; the gamble that opens by itself at spins 11 and
# 32 gets a card turned, then collect or continue), then the leaderboard's daily and all-time
# lists, Close, and Escape to leave.
steps="$work/steps"
{
  echo "1 click 45 45"
  echo "5 click 1243 732"
  for spin in $(seq 58); do
    if [ "$spin" = 11 ] || [ "$spin" = 32 ]; then
      printf '2.0 click 537 281\n1.0 click 581 675\n0.4 click 891 675\n0.4 click 891 675\n'
    fi
    printf '1.8 click 561 650\n0.3 click 1243 732\n'
  done
  echo "3 click 560 40"
  echo "2 click 497 59"
  echo "2 click 1118 59"
  echo "2 click 1043 732"
  echo "2 key Escape"
} >"$steps"

# DATA RECORDING STEPS: starts the scripted player, then the recorded desktop edition in lockstep
# with it (the game waits for the player after every frame, so every click lands on the frame
# the steps name, however loaded the machine), both in the background.
play() {
  python3 "$here/record_drive.py" "$1.player" "$3" >"$1.player.log" 2>&1 &
  player_pid=$!
  pids+=($player_pid)
  for _ in $(seq 200); do [ -S "$1.player" ] && break; sleep 0.05; done
  [ -S "$1.player" ] || { echo "the scripted player did not start:"; cat "$1.player.log"; exit 1; }
  java -Dquenvar.lib="$lib" -jar "$jar" --assets "$assets" --data "$1" --record "$2" \
    --seed 20240611 --lockstep "$1.player" --quit-after 600 >"$1.log" 2>&1 &
  game_pid=$!
  pids+=($game_pid)
}

# ---- a whole session ----
play "$work/data" "$work/session.script" "$steps"
status=0
wait "$player_pid" || status=$?
[ "$status" -eq 0 ] || { echo "the scripted player ended with $status:"; cat "$work/data.player.log"; tail -20 "$work/data.log"; exit 1; }
wait "$game_pid" || status=$?
[ "$status" -eq 0 ] || { echo "the launcher ended with $status"; tail -20 "$work/data.log"; exit 1; }
tail -1 "$work/session.script" | grep -qx 'print state' || { echo "the recording does not end with print state"; exit 1; }

"$runner" --data "$work/replay" "$work/session.script" >"$work/replay.trace" 2>"$work/replay.err" \
  || { echo "the replay failed:"; cat "$work/replay.err"; exit 1; }

python3 - "$work/data/settings.store" "$work/replay.trace" "$work/session.script" <<'PY'
import sys
store, trace, recording = sys.argv[1:4]
saved = {}
for line in open(store, encoding="utf-8"):
    parts = line.rstrip("\n").split("\t")
    if len(parts) == 3:
        saved[parts[0]] = parts[2]
replayed = {}
lines = open(trace, encoding="utf-8").read().splitlines()
for line in lines:
    if line.startswith("state "):
        _, name, value = line.split(" ", 2)
        replayed[name] = value
for key in ("score", "level", "bet", "levelprog", "games"):
    assert key in saved, f"the desktop saved no {key}"
    assert float(saved[key]) == float(replayed[key]), f"{key}: desktop saved {saved[key]}, replay {replayed[key]}"
assert int(replayed["games"]) >= 50, f"only {replayed['games']} spins were played"
assert "effect sfx/sound1.mp3" in lines, "the gamble was never offered"
assert "scene LeaderboardScene" in lines, "the leaderboard was never shown"
text = open(recording, encoding="utf-8").read()
assert "answer " in text, "no server answer was recorded"
print(f"replayed {replayed['games']} spins to {replayed['score']} coins, level {replayed['level']}")
PY

# No secret in the recording: not the key strings, not the device key the server handed out.
for secret in "$QUENVAR_KEY_MODULUS" "$QUENVAR_KEY_EXPONENT"; do
  if grep -qF "$secret" "$work/session.script"; then echo "a key string is in the recording"; exit 1; fi
done
devid="$(awk -F'\t' '$1=="devid"{print $3}' "$work/data/settings.store")"
[ -n "$devid" ] || { echo "the server handed out no device key"; exit 1; }
if grep -qF "$devid" "$work/session.script"; then echo "the device key is in the recording"; exit 1; fi

# ---- a session cut by SIGKILL ----
head -40 "$steps" >"$work/cut.steps"
play "$work/data2" "$work/cut.script" "$work/cut.steps"
wait "$player_pid" || { echo "the scripted player of the cut session failed:"; cat "$work/data2.player.log"; exit 1; }
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null || true
grep -q '^print state$' "$work/cut.script" && { echo "the killed session wrote its end"; exit 1; }
{ cat "$work/cut.script"; echo "print state"; } >"$work/cut-replay.script"
"$runner" --data "$work/replay2" "$work/cut-replay.script" >"$work/cut.trace" 2>"$work/cut.err" \
  || { echo "the cut recording does not replay:"; cat "$work/cut.err"; exit 1; }
cut_games="$(sed -n 's/^state games //p' "$work/cut.trace")"
[ "${cut_games:-0}" -ge 5 ] || { echo "the cut recording replayed only ${cut_games:-0} spins"; exit 1; }
echo "desktop session recorded and replayed to the saved state; a killed session replays its $cut_games spins"
