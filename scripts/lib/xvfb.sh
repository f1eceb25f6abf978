# Sourced by the scripts and checks that need an X display of their own: a virtual X server
# (Xvfb) the size of the game's window, on the first display number nobody else holds.
#
#   xvfb_start FIRST LAST LOG   starts Xvfb on the first free display in FIRST..LAST, its output
#                               in LOG; waits up to 20 s for it to accept clients, exports
#                               DISPLAY and sets xvfb_pid. Prints why and returns 1 when no
#                               display is free or the server never comes up.
#   xvfb_stop                   stops it again (for the caller's exit trap; the caller waits).
#
# Callers pick their own range, so that their checks rarely try the same number at once; when
# they do, or another X server holds the number, that Xvfb refuses the display and the next
# number is tried. Xvfb itself says when it is ready (-displayfd): a socket file left by a
# killed server is no proof of a live one, and it takes over such a display. With -displayfd
# it writes no lock file (/tmp/.X<N>-lock) either, so a killed check leaves none behind.

xvfb_pid=""

xvfb_start() {
  local first="$1" last="$2" log="$3" ready="$3.display" n
  for n in $(seq "$first" "$last"); do
    # An X server of the old kind may hold the number by its lock file alone while it starts;
    # the lock of one that was killed (its process gone) is removed.
    if [ -e "/tmp/.X$n-lock" ]; then
      if kill -0 "$(tr -dc 0-9 <"/tmp/.X$n-lock" 2>/dev/null)" 2>/dev/null; then continue; fi
      rm -f "/tmp/.X$n-lock" 2>/dev/null || continue
    fi
    : >"$ready"
    Xvfb ":$n" -screen 0 1422x800x24 -nolisten tcp -displayfd 3 3>"$ready" >"$log" 2>&1 &
    xvfb_pid=$!
    # Until it writes its display number (ready) or ends (the number is taken).
    for _ in $(seq 200); do
      if [ -s "$ready" ]; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start"
      cat "$log"
      xvfb_stop
      return 1
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  echo "no free X display number in $first..$last"
  [ -f "$log" ] && cat "$log"
  return 1
}

xvfb_stop() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=""
}
