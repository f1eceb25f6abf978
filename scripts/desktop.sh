#!/usr/bin/env bash
# Starts the desktop edition of Quenvar in a window: the Java launcher with libquenvar.so and
# libquenvar-desktop.so from the build folder and the art pack made by the build. When
# scripts/server.sh is there and nothing listens on the game's server address yet, the
# server is started on loopback first and stopped again when the game ends. The field
# cipher's key pair is made on first run if the server did not make it.
# Usage: scripts/desktop.sh [launcher arguments: --assets DIR --data DIR --size WxH --capture-at S
#                            --quit-after SECONDS --capture FILE --record FILE --seed N]
# Environment: QUENVAR_BUILD_DIR (default build), QUENVAR_SERVER (default http://127.0.0.1:8737),
# QUENVAR_NO_SERVER=1 to start no server.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$QUENVAR_ROOT"

build="$(cd "${QUENVAR_BUILD_DIR:-build}" 2>/dev/null && pwd || true)"
if [ -z "$build" ] || [ ! -f "$build/quenvar-desktop.jar" ] || [ ! -f "$build/libquenvar-desktop.so" ]; then
  build="$QUENVAR_ROOT/${QUENVAR_BUILD_DIR:-build}"
  quenvar_configure "$build"
  cmake --build "$build" -j "$QUENVAR_JOBS" --target quenvar_desktop
fi

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/quenvar"
mkdir -p "$data_dir"

# The server address the host will use: host and port of QUENVAR_SERVER (http only).
server_url="${QUENVAR_SERVER:-http://127.0.0.1:8737}"
hostport="${server_url#http://}"
hostport="${hostport%%/*}"
server_host="${hostport%%:*}"
server_port="${hostport##*:}"
[ "$server_port" = "$hostport" ] && server_port=80

listening() { (exec 3<>"/dev/tcp/$server_host/$server_port") 2>/dev/null; }

server_pid=""
stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT

case "$server_host" in
  127.0.0.1|localhost) loopback=1 ;;
  *) loopback=0 ;;
esac
if [ -x scripts/server.sh ] && [ "${QUENVAR_NO_SERVER:-0}" != 1 ] && [ "$loopback" = 1 ] && ! listening; then
  echo "desktop.sh: starting the game server on 127.0.0.1:$server_port (log: $data_dir/server.log)" >&2
  QUENVAR_SERVER_EXE="${QUENVAR_SERVER_EXE:-$build/quenvar-server}" \
    scripts/server.sh --listen "127.0.0.1:$server_port" >>"$data_dir/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do
    listening && break
    kill -0 "$server_pid" 2>/dev/null || { echo "desktop.sh: the server did not start; playing offline" >&2; server_pid=""; break; }
    sleep 0.1
  done
fi

# The key pair of the field cipher, when the server script did not make it.
source scripts/field-keys.sh
quenvar_field_keys >/dev/null

set +e
java -Dquenvar.lib="$build/libquenvar.so" -jar "$build/quenvar-desktop.jar" --assets "$build/assets" "$@"
status=$?
set -e
exit "$status"
