#!/usr/bin/env bash
# Runs one test with a time limit. When the limit passes, it says which test hung, prints the
# stacks of every process of the test (native stacks through gdb; Java stacks through jcmd
# for a JVM) and stops them; the exit status is then 124. Otherwise the test's own status.
#
# Stopping is SIGTERM first, so that the test's exit traps stop the servers they started (an
# X server then removes its lock and socket) and remove their folders; what still runs some
# seconds later gets SIGKILL. The test runs in a session of its own: processes it leaves
# behind (also after it passed) are found by their process group and stopped the same way.
# TMPDIR points into a folder of the test's own, removed when the test ends however it ends
# (KEEP_WORK=1 keeps it and says where).
# Usage: test-watchdog.sh TEST_NAME SECONDS COMMAND [ARGS...]
set -u
name="$1"
limit="$2"
shift 2
term_grace=10  # seconds between SIGTERM and SIGKILL

# Every descendant of a process, parents before their children.
descendants() {
  local -A children=()
  local stat line pid ppid
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    pid="${line%% *}"
    line="${line##*) }"          # after "(comm)", which may hold spaces: state, then ppid
    ppid="${line#* }"
    children[${ppid%% *}]+=" $pid"
  done
  local queue=("$1") next child
  while [ ${#queue[@]} -gt 0 ]; do
    next="${queue[0]}"
    queue=("${queue[@]:1}")
    for child in ${children[$next]:-}; do
      echo "$child"
      queue+=("$child")
    done
  done
}

print_stacks() {
  local pid="$1"
  echo "---- process $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-300 | sed 's/ *$//')"
  if grep -q libjvm.so "/proc/$pid/maps" 2>/dev/null && command -v jcmd >/dev/null; then
    timeout 20 jcmd "$pid" Thread.print 2>&1 | head -n 400
  fi
  if command -v gdb >/dev/null; then
    timeout 40 gdb -p "$pid" -batch -nx -q -ex 'set pagination off' -ex 'set print thread-events off' \
      -ex 'thread apply all bt 30' 2>&1 | grep -v '^\[New LWP\|^\[Thread debugging\|^Using host libthread_db\|No such file or directory\.$\|^warning: ' | head -n 600
  else
    echo "(gdb is not installed: no native stacks)"
  fi
}

# A process that has ended but is not yet reaped counts as ended. Every other state counts as
# running, the lowercase ones too: LeakSanitizer's check at exit holds the process in "t"
# (tracing stop) for a moment, which must not read as the end of the test.
running() {
  local state
  state="$(sed -n 's/^State:[[:space:]]*\([A-Za-z]\).*/\1/p' "/proc/$1/status" 2>/dev/null)"
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ] && [ "$state" != x ]
}

# The processes of the test's process group (the test's own session), but ended ones.
group_members() {
  local stat line pid
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    pid="${line%% *}"
    line="${line##*) }"          # state ppid pgrp ...
    set -- $line
    [ $# -ge 3 ] && [ "$3" = "$group" ] && [ "$1" != Z ] && [ "$1" != X ] && echo "$pid"
  done
}

# SIGTERM to the given processes (a stopped one is continued so that it sees it), SIGKILL to
# those still running after term_grace seconds. Each gets one SIGTERM: a second one, arriving
# while a shell runs its exit trap, would end the trap half-way.
stop_processes() {
  set -- $(printf '%s\n' "$@" | awk 'NF && !seen[$0]++')
  [ $# -gt 0 ] || return 0
  kill -TERM "$@" 2>/dev/null
  kill -CONT "$@" 2>/dev/null
  local until=$((SECONDS + term_grace)) pid left
  while :; do
    left=()
    for pid in "$@"; do running "$pid" && left+=("$pid"); done
    [ ${#left[@]} -eq 0 ] && return 0
    [ "$SECONDS" -ge "$until" ] && break
    sleep 0.1
  done
  echo "watchdog: test $name: SIGKILL to ${left[*]}, still running ${term_grace} s after SIGTERM" >&2
  kill -KILL "${left[@]}" 2>/dev/null
}

test_tmp="$(mktemp -d "${TMPDIR:-/tmp}/quenvar-test-$name.XXXXXX")" ||
  { echo "watchdog: no temporary folder for test $name" >&2; exit 1; }
remove_test_tmp() {
  if [ "${KEEP_WORK:-0}" = 1 ]; then echo "watchdog: test $name: temporary folder kept: $test_tmp" >&2
  else rm -rf "$test_tmp"; fi
}

if command -v setsid >/dev/null; then
  TMPDIR="$test_tmp" setsid -w "$@" &
else
  TMPDIR="$test_tmp" "$@" &
fi
child=$!
group=$child
# Interrupted (CTest stopped, Ctrl-C): the test, in its own session, would not see it.
trap 'stop_processes "$child" $(descendants "$child") $(group_members); remove_test_tmp; exit 130' INT TERM HUP

deadline=$((SECONDS + limit))
while running "$child" && [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.1
done

# Only a test still running at its deadline hangs: one seen ended before it is waited for.
if [ "$SECONDS" -ge "$deadline" ] && running "$child"; then
  echo "watchdog: test $name still running after ${limit} s: stacks of its processes follow" >&2
  mapfile -t pids < <({ echo "$child"; descendants "$child"; group_members; } | awk '!seen[$0]++')
  # Stopped, a process cannot go on printing into its stacks; a JVM keeps running until
  # jcmd has read its Java stacks.
  for pid in "${pids[@]}"; do
    grep -q libjvm.so "/proc/$pid/maps" 2>/dev/null || kill -STOP "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    print_stacks "$pid" >&2
  done
  echo "watchdog: stopping test $name" >&2
  stop_processes "${pids[@]}" $(group_members)
  wait "$child" 2>/dev/null
  stop_processes $(group_members)
  remove_test_tmp
  exit 124
fi
wait "$child"
status=$?
mapfile -t left < <(group_members)
if [ ${#left[@]} -gt 0 ]; then
  for pid in "${left[@]}"; do
    echo "watchdog: test $name left process $pid running: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-200)" >&2
  done
  stop_processes "${left[@]}"
fi
remove_test_tmp
exit "$status"
