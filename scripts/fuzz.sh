#!/usr/bin/env bash
# Builds every libFuzzer target (*_fuzz.cpp) with clang and runs each for a
# bounded time (GLIMVALE_FUZZ_SECONDS, 20 by default) on a seed corpus made from
# the shipped levels. Fails when a target finds a crash; the input that crashed
# is kept under build/fuzz/artifacts. GLIMVALE_JOBS caps the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${GLIMVALE_FUZZ_SECONDS:-20}"
build=build/fuzz

mapfile -t targets < <(find . -path ./build -prune -o -name '*_fuzz.cpp' -print |
  sed 's|.*/||; s|\.cpp$||' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "No fuzz targets."
  exit 0
fi

mkdir -p "$build"
if ! { CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DGLIMVALE_FUZZERS=ON -DGLIMVALE_TESTS=OFF -DGLIMVALE_BENCHMARKS=OFF &&
       cmake --build "$build" --parallel "${GLIMVALE_JOBS:-$(nproc)}" --target "${targets[@]}"; } >"$build/build.log" 2>&1; then
  tail -n 80 "$build/build.log" >&2
  echo "Building the fuzz targets failed; see $build/build.log" >&2
  exit 1
fi

export GLIMVALE_ASSETS="$PWD/assets"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/artifacts"

for target in "${targets[@]}"; do
  binary=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # Seeds: the shipped level files, and whatever the target writes itself.
  find assets/Levels -name '*.json' -exec cp {} "$corpus/" \;
  if ! GLIMVALE_FUZZ_SEEDS_DIR="$corpus" "$binary" -runs=0 "$corpus" >"$build/$target.seeds.log" 2>&1; then
    tail -n 60 "$build/$target.seeds.log" >&2
    echo "$target failed on its seed corpus" >&2
    exit 1
  fi

  echo "Fuzzing $target for ${seconds}s"
  if ! "$binary" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "$corpus" 2>"$build/$target.log"; then
    tail -n 60 "$build/$target.log" >&2
    echo "$target found a crash; the input is in $build/artifacts" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$build/$target.log" || true
done
