# Sourced by scripts/server.sh and scripts/desktop.sh: the one place that makes the field
# cipher's key pair. quenvar_field_keys prints the path of
# ($XDG_CONFIG_HOME or ~/.config)/quenvar/keys.env after making it on first use: two random
# 64-byte key strings (Base64), mode 0600 in a 0700 folder. Both programs read the same file,
# so the game and its server agree without set-up. When two starts race, the first file stays.
quenvar_field_keys() {
  local config_dir="${XDG_CONFIG_HOME:-$HOME/.config}/quenvar"
  local keys="$config_dir/keys.env" tmp
  if [ ! -f "$keys" ]; then
    mkdir -p "$config_dir"
    chmod 700 "$config_dir"
    tmp="$(umask 077 && mktemp "$config_dir/.keys.env.XXXXXX")"
    {
      echo "# Quenvar field cipher key strings (64 random bytes each, Base64)."
      echo "# The game's desktop host and quenvar-server both read them; keep this file private."
      echo "QUENVAR_KEY_MODULUS=$(head -c 64 /dev/urandom | base64 -w0)"
      echo "QUENVAR_KEY_EXPONENT=$(head -c 64 /dev/urandom | base64 -w0)"
    } >"$tmp"
    ln "$tmp" "$keys" 2>/dev/null || true
    rm -f "$tmp"
    echo "made a new key pair in $keys" >&2
  fi
  echo "$keys"
}
