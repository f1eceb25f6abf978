# Sourced by the scripts and checks that need an X display of their own: a virtual X server
# (Xvfb) the size of the game's window, on the first display number nobody else holds.
#
#   xvfb_start FIRST LAST LOG   starts Xvfb on the first free display in FIRST..LAST, its output
#                               in LOG; waits up to 5 s for its socket, exports DISPLAY and sets
#                               xvfb_pid. Prints why and returns 1 when no display is free or
#                               the server never comes up.
#   xvfb_stop                   stops it again (for the caller's exit trap; the caller waits).
#
# Callers pick their own range so that checks that may run at the same time do not race for
# one number.

xvfb_pid=""

xvfb_start() {
  local first="$1" last="$2" log="$3" display="" n
  for n in $(seq "$first" "$last"); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "no free X display number"; return 1; }
  Xvfb "$display" -screen 0 1422x800x24 -nolisten tcp >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    if [ -e "/tmp/.X11-unix/X${display#:}" ]; then
      export DISPLAY="$display"
      return 0
    fi
    sleep 0.1
  done
  echo "Xvfb did not start"
  cat "$log"
  return 1
}

xvfb_stop() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=""
}
