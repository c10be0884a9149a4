#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in a Release build and runs
# them: every *_bench binary, or only those named (e.g. `Falling_bench`). Extra
# arguments after `--` go to each benchmark (e.g. --benchmark_filter=Drop).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh >&2

names=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  names+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGLIMVALE_TESTS=OFF -DGLIMVALE_BENCHMARKS=ON >/dev/null
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(find . -path ./build -prune -o -name '*_bench.cpp' -print |
    sed 's|.*/||; s|\.cpp$||' | sort)
fi
cmake --build "$build" --parallel --target "${names[@]}" >&2

for name in "${names[@]}"; do
  binary=$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)
  echo "== $name"
  GLIMVALE_ASSETS="$PWD/assets" "$binary" "$@"
done
