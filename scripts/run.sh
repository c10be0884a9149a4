#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh >&2

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMVALE_TESTS=OFF -DGLIMVALE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel --target glimvale >&2
exec "$build/app/glimvale" "$@"
