#!/usr/bin/env bash
# Load test of quenvar-server on loopback: for SQLite and for PostgreSQL (a temporary
# server of its own), seeds 100,000 players on the boards, starts quenvar-server and runs
# wrk against myrank, topscores (the ahead-players list) and backup, each for a fixed
# time; prints requests per second and latency percentiles. Then, on the same server, the
# latency of fresh-connection requests from 127.0.0.1 while QUENVAR_BENCH_SLOW (200) slow
# clients dribble one byte every 100 ms from 127.0.0.2, and the answer time of password
# resets for a known and for unknown e-mail addresses; before the runs, the time the server
# takes to read its boards and its resident memory a second later. The wrk runs end with backups and
# myrank at once (mixed: the rank query's latency under writes). Last, the boards across
# midnight (quenvar-server-midnight, 1,000,000 players): the longest read wait. Stops by itself.
# Usage: scripts/bench-server.sh [seconds per run, default 10]
# Environment: QUENVAR_BENCH_PLAYERS (100000), QUENVAR_BENCH_CONNECTIONS (32),
# QUENVAR_BENCH_WRITE_CONNECTIONS (64: backup), QUENVAR_BENCH_MIXED_READERS (4: myrank beside
# the backups in mixed, few so that the backups keep their rate),
# QUENVAR_BENCH_MODES ("myrank topscores backup mixed"), QUENVAR_BENCH_MIDNIGHT_PLAYERS
# (1000000; 0 leaves the midnight run out),
# QUENVAR_BENCH_ENGINES ("sqlite postgresql"), QUENVAR_BENCH_CPUS (e.g. "0,1": pin the
# server and wrk to these CPUs), QUENVAR_BENCH_LOAD_CPUS (e.g. "2,3": wrk on these instead),
# QUENVAR_BENCH_EXTRAS (1; 0 leaves the slow-client and reset-timing runs out), QUENVAR_BUILD_DIR (build).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$QUENVAR_ROOT"

seconds="${1:-10}"
players="${QUENVAR_BENCH_PLAYERS:-100000}"
connections="${QUENVAR_BENCH_CONNECTIONS:-32}"
write_connections="${QUENVAR_BENCH_WRITE_CONNECTIONS:-64}"
mixed_readers="${QUENVAR_BENCH_MIXED_READERS:-4}"
extras="${QUENVAR_BENCH_EXTRAS:-1}"
engines="${QUENVAR_BENCH_ENGINES:-sqlite postgresql}"
modes="${QUENVAR_BENCH_MODES:-myrank topscores backup mixed}"
midnight_players="${QUENVAR_BENCH_MIDNIGHT_PLAYERS:-1000000}"
build="${QUENVAR_BUILD_DIR:-$QUENVAR_ROOT/build}"
pin=()
[ -n "${QUENVAR_BENCH_CPUS:-}" ] && pin=(taskset -c "$QUENVAR_BENCH_CPUS")
load_pin=("${pin[@]}")
[ -n "${QUENVAR_BENCH_LOAD_CPUS:-}" ] && load_pin=(taskset -c "$QUENVAR_BENCH_LOAD_CPUS")

if [ ! -x "$build/quenvar-server" ] || [ ! -x "$build/quenvar-server-seed" ] || [ ! -x "$build/quenvar-server-midnight" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$QUENVAR_JOBS" --target quenvar-server quenvar-server-seed quenvar-server-midnight
fi
command -v wrk >/dev/null || { echo "bench-server.sh: wrk is not installed (scripts/install-deps.sh test)"; exit 1; }

work="$(mktemp -d /tmp/quenvar-bench-XXXXXX)"
server_pid=""
pg_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$pg_pid" ] && kill -INT "$pg_pid" 2>/dev/null && wait "$pg_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# PostgreSQL refuses to run as root: as root, its programs run as the user nobody.
as_pg_user=()
[ "$(id -u)" -eq 0 ] && as_pg_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)

start_postgres() {
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  [ -x "$bin/postgres" ] || { echo "PostgreSQL is not installed (scripts/install-deps.sh test)"; return 1; }
  mkdir -p "$work/pg"
  [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$work/pg"
  chmod 755 "$work"
  LC_ALL=C "${as_pg_user[@]}" "$bin/initdb" -D "$work/pg/data" -U postgres -A trust -E UTF8 --locale=C >"$work/pg.log" 2>&1
  # setpriv execs postgres, so $! is the server itself and a signal reaches it.
  LC_ALL=C "${as_pg_user[@]}" "$bin/postgres" -D "$work/pg/data" -k "$work/pg" -c listen_addresses= \
    -c max_connections=200 -c shared_buffers=256MB >>"$work/pg.log" 2>&1 &
  pg_pid=$!
  for _ in $(seq 100); do
    "$bin/pg_isready" -q -h "$work/pg" -U postgres && break
    sleep 0.1
  done
  "$bin/psql" -q -h "$work/pg" -U postgres -c "CREATE DATABASE quenvar_bench" postgres
}

export QUENVAR_KEY_MODULUS="$(head -c 64 /dev/urandom | base64 -w0)"
export QUENVAR_KEY_EXPONENT="$(head -c 64 /dev/urandom | base64 -w0)"
export QUENVAR_OUTBOX="$work/outbox"
export QUENVAR_BENCH_KEYS="$work/keys.txt"
port=18737
report="$work/report.txt"
printf '%-11s %-13s %9s %8s %8s %8s %8s %8s %7s %9s %9s\n' engine request "req/s" "p50 ms" "p90 ms" "p99 ms" "p99.9" \
  "max ms" failed "srv p50" "srv p99" >"$report"
commits="$work/commits.txt"
: >"$commits"
slow="${QUENVAR_BENCH_SLOW:-200}"
extra="$work/extra.txt"
: >"$extra"
for tool in quenvar-server-slowclients quenvar-server-resettiming; do
  [ -x "$build/$tool" ] || cmake --build "$build" -j "$QUENVAR_JOBS" --target "$tool"
done

for engine in $engines; do
  case "$engine" in
    sqlite) db="sqlite:$work/bench.db" ;;
    postgresql)
      start_postgres || { echo "postgresql: skipped"; continue; }
      db="postgresql:///quenvar_bench?host=$(printf '%s' "$work/pg" | sed 's|/|%2F|g')&user=postgres" ;;
    *) echo "unknown engine $engine"; exit 1 ;;
  esac
  echo "== $engine: seeding $players players"
  "$build/quenvar-server-seed" "$db" "$players" "$QUENVAR_BENCH_KEYS"
  # The load comes from one address: its limits are lifted for the run.
  QUENVAR_DB="$db" QUENVAR_LISTEN="127.0.0.1:$port" QUENVAR_TIMINGS=1 \
    QUENVAR_CONNECTIONS_PER_ADDRESS=$(( connections + write_connections + mixed_readers + 64 )) \
    QUENVAR_RESETS_PER_ADDRESS_HOUR=1000000000 QUENVAR_DEVICE_KEYS_PER_ADDRESS_HOUR=1000000000 \
    "${pin[@]}" "$build/quenvar-server" >"$work/server-$engine.log" 2>&1 &
  server_pid=$!
  started_ns=$(date +%s%N)
  # The server answers at once and reads its boards in the background: wait for them.
  for _ in $(seq 2400); do grep -q "boards read" "$work/server-$engine.log" 2>/dev/null && break; sleep 0.05; done
  read_ms=$(( ($(date +%s%N) - started_ns) / 1000000 ))
  sleep 1
  rss_kb="$(awk '/^VmRSS/ {print $2}' "/proc/$server_pid/status")"
  printf '%-11s %-28s %s ms to read the boards, then %s MB resident (%s bytes a player)\n' "$engine" "start-up, $players players" \
    "$read_ms" "$(( rss_kb / 1024 ))" "$(( rss_kb * 1024 / players ))" >>"$extra"
  log="$work/server-$engine.log"
  # The server's own timings (QUENVAR_TIMINGS): SIGUSR1 logs those since the last signal.
  timings() {  # prints the timings lines logged for this signal
    local before
    before=$(wc -l <"$log")
    kill -USR1 "$server_pid"
    for _ in $(seq 100); do
      tail -n +"$((before + 1))" "$log" | grep -q ' timings wait for a worker' && break
      sleep 0.05
    done
    tail -n +"$((before + 1))" "$log" | grep ' timings ' || true
  }
  run_wrk() {  # mode connections: the RESULT line
    QUENVAR_BENCH_MODE=$1 "${load_pin[@]}" wrk -t 2 -c "$2" -d "${seconds}s" --timeout 5s \
      -s bench/server/quenvar.lua "http://127.0.0.1:$port" | grep '^RESULT'
  }
  report_line() {  # label RESULT-line timings-lines route
    # RESULT mode rps=.. p50=.. p90=.. p99=.. p999=.. max=.. requests=.. failed=.. errors=..
    value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
    inside() { sed -n "s/.* timings $3: .* $1 \([0-9.]*\) ms.*/\1/p" <<<"$2" | head -n 1; }
    printf '%-11s %-13s %9s %8s %8s %8s %8s %8s %7s %9s %9s\n' "$engine" "$1" "$(value rps "$2")" \
      "$(value p50 "$2")" "$(value p90 "$2")" "$(value p99 "$2")" "$(value p999 "$2")" "$(value max "$2")" \
      "$(( $(value failed "$2") + $(value errors "$2") ))" "$(inside p50 "$3" "$4")" "$(inside p99 "$3" "$4")" >>"$report"
  }
  commits_line() {  # label timings-lines
    local c
    c="$(sed -n 's/.* timings commits: \(.*\)/\1/p' <<<"$2")"
    [ -n "$c" ] && printf '%-11s %-13s %s\n' "$engine" "$1" "$c" >>"$commits"
    c="$(sed -n "s/.* timings log restarts under the writers' lock: \(.*\)/\1/p" <<<"$2")"
    [ -n "$c" ] && printf '%-11s %-13s log started over: %s\n' "$engine" "$1" "$c" >>"$commits"
    return 0
  }
  timings >/dev/null
  for mode in $modes; do
    if [ "$mode" = mixed ]; then
      echo "== $engine mixed: backup on $write_connections connections and myrank on $mixed_readers at once, ${seconds}s"
      run_wrk backup "$write_connections" > "$work/mixed-backup.txt" &
      writer=$!
      reader="$(run_wrk myrank "$mixed_readers")"
      wait "$writer"
      writer="$(cat "$work/mixed-backup.txt")"
      t="$(timings)"
      echo "$writer"; echo "$reader"; echo "$t"
      report_line mixed-backup "$writer" "$t" backup
      report_line mixed-myrank "$reader" "$t" myrank
      commits_line mixed-backup "$t"
      continue
    fi
    c="$connections"
    [ "$mode" = backup ] && c="$write_connections"
    echo "== $engine $mode: ${seconds}s, $c connections"
    line="$(run_wrk "$mode" "$c")"
    t="$(timings)"
    echo "$line"; echo "$t"
    report_line "$mode" "$line" "$t" "$mode"
    [ "$mode" = backup ] && commits_line backup "$t"
  done
  if [ "$extras" = 1 ]; then
    echo "== $engine: ${seconds}s of requests from 127.0.0.1 while $slow slow clients dribble from 127.0.0.2"
    line="$("$build/quenvar-server-slowclients" "$port" "$slow" "$seconds" | grep '^RESULT')"
    echo "$line"
    value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$line"; }
    printf '%-11s %-28s answered %s/%s, p50 %s ms, p99 %s ms, max %s ms\n' "$engine" "beside $slow slow clients" \
      "$(value answered)" "$(value sent)" "$(value p50)" "$(value p99)" "$(value max)" >>"$extra"
    echo "== $engine: password reset answer times, 500 known and 500 unknown e-mail addresses"
    line="$("$build/quenvar-server-resettiming" "$port" 500 | grep '^RESULT')"
    echo "$line"
    printf '%-11s %-28s known p50 %s ms, p99 %s ms; unknown p50 %s ms, p99 %s ms\n' "$engine" "password reset" \
      "$(value known_p50)" "$(value known_p99)" "$(value unknown_p50)" "$(value unknown_p99)" >>"$extra"
  fi
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""
  if [ -n "$pg_pid" ]; then kill -INT "$pg_pid"; wait "$pg_pid" 2>/dev/null || true; pg_pid=""; fi
done

midnight=""
if [ "$midnight_players" -gt 0 ]; then
  echo "== midnight roll-over with $midnight_players players"
  midnight="$("${pin[@]}" "$build/quenvar-server-midnight" "$midnight_players" 4 | grep '^RESULT')"
fi

echo
echo "quenvar-server load test: $players players on the board, $connections connections" \
  "($write_connections for backup, $mixed_readers for myrank beside them in mixed), ${seconds}s per run," \
  "$(nproc) CPUs${QUENVAR_BENCH_CPUS:+ (server pinned to $QUENVAR_BENCH_CPUS)}${QUENVAR_BENCH_LOAD_CPUS:+, wrk to $QUENVAR_BENCH_LOAD_CPUS}"
cat "$report"
echo "(wrk's figures from the client; srv p50/p99: the same requests timed inside the server, from a worker"
echo " having the request to the answer written, per QUENVAR_TIMINGS)"
if [ -s "$commits" ]; then
  echo
  echo "group commits during the backup runs (each a transaction and its sync), and the SQLite log's"
  echo "restarts (the step between two commits that lets the log start over):"
  cat "$commits"
fi
echo
cat "$extra"
if [ -n "$midnight" ]; then
  echo
  echo "boards across midnight ($midnight_players players, 4 readers, 1,000 posts/s; read waits in ms):"
  echo "$midnight"
fi
