#!/usr/bin/env bash
# Runs one test with a time limit. When the limit passes, it says which test hung, prints the
# stacks of every process of the test (native stacks through gdb; Java stacks through jcmd
# for a JVM) and kills them; the exit status is then 124. Otherwise the test's own status.
# Usage: test-watchdog.sh TEST_NAME SECONDS COMMAND [ARGS...]
set -u
name="$1"
limit="$2"
shift 2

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

"$@" &
child=$!
deadline=$((SECONDS + limit))
while running "$child" && [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.1
done

# Only a test still running at its deadline hangs: one seen ended before it is waited for.
if [ "$SECONDS" -ge "$deadline" ] && running "$child"; then
  echo "watchdog: test $name still running after ${limit} s: stacks of its processes follow" >&2
  pids=("$child" $(descendants "$child"))
  # Stopped, a process cannot go on printing into its stacks; a JVM keeps running until
  # jcmd has read its Java stacks.
  for pid in "${pids[@]}"; do
    grep -q libjvm.so "/proc/$pid/maps" 2>/dev/null || kill -STOP "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    print_stacks "$pid" >&2
  done
  echo "watchdog: killing test $name" >&2
  kill -KILL "${pids[@]}" 2>/dev/null
  wait "$child" 2>/dev/null
  exit 124
fi
wait "$child"
