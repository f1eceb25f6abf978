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

config_dir="${XDG_CONFIG_HOME:-$HOME/.config}/quenvar"
keys="$config_dir/keys.env"
if [ ! -f "$keys" ]; then
  mkdir -p "$config_dir"
  chmod 700 "$config_dir"
  tmp="$(umask 077 && mktemp "$config_dir/.keys.env.XXXXXX")"
  {
    echo "# Quenvar field cipher key strings (64 random bytes each, Base64), made by scripts/server.sh."
    echo "# The game's desktop host and quenvar-server both read them; keep this file private."
    echo "QUENVAR_KEY_MODULUS=$(head -c 64 /dev/urandom | base64 -w0)"
    echo "QUENVAR_KEY_EXPONENT=$(head -c 64 /dev/urandom | base64 -w0)"
  } > "$tmp"
  # Another start may have made the file meanwhile: keep the first one.
  ln "$tmp" "$keys" 2>/dev/null || true
  rm -f "$tmp"
  echo "server.sh: made a new key pair in $keys" >&2
fi

exe="${QUENVAR_SERVER_EXE:-$QUENVAR_ROOT/build/quenvar-server}"
if [ ! -x "$exe" ]; then
  quenvar_configure "$QUENVAR_ROOT/build"
  cmake --build "$QUENVAR_ROOT/build" -j "$QUENVAR_JOBS" --target quenvar-server
fi
exec "$exe" --config "$keys" "$@"
