#!/usr/bin/env bash
# Installs what is missing, builds Quenvar and starts it: the desktop edition in a window when
# a display is there, otherwise the headless demo through the scripted runner.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh run
source scripts/env.sh

quenvar_configure build
cmake --build build -j "$QUENVAR_JOBS"

if [ -x scripts/desktop.sh ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec scripts/desktop.sh "$@"
fi
if [ -x scripts/desktop.sh ]; then
  echo "No display found: running the headless demo instead of the window."
  case " $* " in *" --record "*) echo "(--record needs the window: nothing was recorded)" ;; esac
fi
exec build/quenvar-script tools/script/demo.script
