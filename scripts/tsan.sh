#!/usr/bin/env bash
# Builds the tests that log from several threads with ThreadSanitizer and runs them: the
# engine's log and its listeners, and the on-screen console. Only those targets are built, so
# it takes a minute or two. GLIMVALE_JOBS caps the build's parallelism (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="${GLIMVALE_JOBS:-$(nproc)}"
build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DGLIMVALE_TSAN=ON -DGLIMVALE_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$jobs" --target glimvale_engine_tests glimvale_ops_debug_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export GLIMVALE_ASSETS="$PWD/assets"
"$build/platform/engine/glimvale_engine_tests" --gtest_filter='LogCapture*:LogListener*'
"$build/ops/glimvale_ops_debug_tests"
