#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when a display is
# available, else headless. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh >&2

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMVALE_TESTS=OFF -DGLIMVALE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel --target glimvale >&2
# Played against the server of scripts/server.sh, the game checks its tokens with that
# server's development key unless GLIMVALE_CLOUD_KEY names another.
if [ -z "${GLIMVALE_CLOUD_KEY:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    server_home=${GLIMVALE_SERVER_HOME:-/var/lib/glimvale-server}
  else
    server_home=${GLIMVALE_SERVER_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/glimvale-server}
  fi
  if [ -f "$server_home/keys/server-key.pub.pem" ]; then
    export GLIMVALE_CLOUD_KEY="$server_home/keys/server-key.pub.pem"
  fi
fi
# A window when there is a display to open it on, unless --window or --headless chose, or a
# script or a bot plays (they play headless).
chosen=""
for argument in "$@"; do
  case "$argument" in
    --window|--headless|--script|--script=*|--bot|--bot=*) chosen=yes ;;
  esac
done
if [ -z "$chosen" ]; then
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    set -- --window "$@"
  else
    echo "No display found: running headless (--window needs DISPLAY or WAYLAND_DISPLAY)" >&2
  fi
fi
exec "$build/app/glimvale" "$@"
