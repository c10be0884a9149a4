#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there, and builds everything
# again as a Release build with warnings as errors (the optimiser warns about
# what a debug build never sees) and runs every test there too: a fault that only
# the optimiser or the Release allocator shows is caught as well.
#
# GLIMVALE_JOBS caps the build's and the tests' parallelism (all cores by default), for a
# machine that others share.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${GLIMVALE_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "GLIMVALE_JOBS must be a whole number of 1 or more, not '$jobs'" >&2
  exit 2
fi
export GLIMVALE_JOBS="$jobs"

bash scripts/install-deps.sh

# Line tables are all a sanitizer's report needs; full debug information for
# every test binary would take gigabytes of the machine's disk.
build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DGLIMVALE_SANITIZE=ON -DGLIMVALE_WERROR=ON -DGLIMVALE_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$jobs"

release=build/release-check
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGLIMVALE_WERROR=ON -DGLIMVALE_BENCHMARKS=ON >/dev/null
cmake --build "$release" --parallel "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The server's integration tests run against a throw-away PostgreSQL on 127.0.0.1 that asks
# for its password (each test starts the server itself, with keys of its own); it is stopped
# however the run ends.
source scripts/postgres.sh
database_dir=$(mktemp -d /tmp/glimvale-test-db.XXXXXX)
chmod 755 "$database_dir"
stop_database() {
  postgres_stop "$database_dir/data"
  rm -rf "$database_dir"
}

# The window tests draw on a private X display that only this run's programs reach (a local
# socket, no TCP); pictures of failing window tests are kept in the build folder.
source scripts/xvfb.sh
display_pid=""
stop_all() {
  xvfb_stop "$display_pid"
  stop_database
}
trap stop_all EXIT
xvfb_start
export GLIMVALE_REQUIRE_DISPLAY=1
export GLIMVALE_TEST_ARTIFACTS="$PWD/$build/test-artifacts"
database_port=$(free_port)
postgres_start "$database_dir/data" "$database_port"
export GLIMVALE_TEST_DATABASE_URL=$(postgres_url "$database_dir/data" "$database_port")
export GLIMVALE_REQUIRE_TEST_DATABASE=1

# How hard the shipped levels play, from the Release program: a level outside its label's
# range, a failed play or one lost short of a task's items fails the run (docs/GUIDE.md, "How hard
# the levels are").
PROGRAM="$PWD/$release/app/glimvale" OUT="$release/difficulty" bash scripts/difficulty.sh

# The level reader is fuzzed for a bounded time before the unit tests, so the
# test summary stays the last thing printed.
bash scripts/fuzz.sh

# The tests that log from several threads, under ThreadSanitizer (a small build of their own).
status=0
bash scripts/tsan.sh || status=$?

# Both builds' tests run even when the first fails, so one run shows every failure.
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" || status=$?
GLIMVALE_TEST_ARTIFACTS="$PWD/$release/test-artifacts" \
  ctest --test-dir "$release" --output-on-failure --parallel "$jobs" || status=$?
exit "$status"
