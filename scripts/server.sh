#!/usr/bin/env bash
# Starts quenvar-server with the embedded default: SQLite in the user's data folder
# ($XDG_DATA_HOME or ~/.local/share)/quenvar/server.db, mail outbox beside it, listening on
# 127.0.0.1:8737. On first run it generates a random key pair of the field cipher in
# ($XDG_CONFIG_HOME or ~/.config)/quenvar/keys.env (mode 0600), which the desktop edition
# reads too. Extra arguments go to the server (e.g. --listen 127.0.0.1:9000); the
# environment (QUENVAR_DB, QUENVAR_LISTEN, ...) overrides the file.
# Usage: scripts/server.sh [quenvar-server arguments]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

source "$(dirname "${BASH_SOURCE[0]}")/field-keys.sh"
keys="$(quenvar_field_keys)"

exe="${QUENVAR_SERVER_EXE:-$QUENVAR_ROOT/build/quenvar-server}"
if [ ! -x "$exe" ]; then
  quenvar_configure "$QUENVAR_ROOT/build"
  cmake --build "$QUENVAR_ROOT/build" -j "$QUENVAR_JOBS" --target quenvar-server
fi
exec "$exe" --config "$keys" "$@"
