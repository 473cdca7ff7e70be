#!/usr/bin/env bash
# Builds Quarnel in Release and starts the editor. Arguments are passed on to the editor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
quarnel_install_deps

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_TESTS=OFF
cmake --build "$build" -j "$(quarnel_jobs)"

if [[ -x "$build/bin/quarnel" ]]; then
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "There is no display to show the editor on. Run it under a virtual display instead:"
    echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $build/bin/quarnel $*"
    exit 1
  fi
  exec "$build/bin/quarnel" "$@"
fi
exec "$build/bin/quarnel-cli" --help
