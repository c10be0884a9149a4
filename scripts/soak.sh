#!/usr/bin/env bash
# The long soak of the bots, not part of CI: a Release build of the program, then both bots on
# every shipped level, PLAYS plays a level each from FIRST_SEED, JOBS runs side by side (one run
# is one bot on one level). Every play checks the board and the level's counts after every move
# (app/BotBatch.h); a stuck board or a broken check fails the play.
#   scripts/soak.sh [PLAYS] [FIRST_SEED]        (defaults 500 and 1)
#   JOBS=4 BUILD=build/release scripts/soak.sh 1000
#   PROGRAM=/path/to/glimvale scripts/soak.sh      (soaks that program, builds nothing)
# Each run's printout goes to $OUT (default $BUILD/soak/<bot>-level-<n>.txt). Printed at the
# end: every level's summary for each bot, the plays and moves made, and the failed plays with
# the arguments that replay them. Exits 1 when a play failed.
set -euo pipefail
cd "$(dirname "$0")/.."

plays=${1:-500}
first_seed=${2:-1}
jobs=${JOBS:-2}
build=${BUILD:-build/release}
out=${OUT:-$build/soak}

program=${PROGRAM:-$build/app/glimvale}
if [ -z "${PROGRAM:-}" ] && { [ ! -x "$program" ] || [ -n "${REBUILD:-}" ]; }; then
  bash scripts/install-deps.sh >&2
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --parallel 2 --target glimvale >&2
fi
levels=$(grep -c '"Levels/' assets/Level\ Library.json)
mkdir -p "$out"
rm -f "$out"/*.txt

export GLIMVALE_ASSETS="$PWD/assets" program plays first_seed out
started=$(date +%s)
for bot in random greedy; do
  for ((level = 0; level < levels; ++level)); do
    echo "$bot $level"
  done
done | xargs -P "$jobs" -n 2 sh -c \
  'env -u GLIMVALE_CLOUD "$program" --bot "$0" --level "$1" --seed "$first_seed" \
     --plays "$plays" --fast >"$out/$0-level-$1.txt" 2>&1 || true'
elapsed=$(( $(date +%s) - started ))

status=0
for bot in random greedy; do
  echo "== the $bot bot"
  for ((level = 0; level < levels; ++level)); do
    grep -h '^Level "' "$out/$bot-level-$level.txt" || {
      echo "level $level: the run printed no summary (see $out/$bot-level-$level.txt)"
      status=1
    }
  done
done
moves=$(cat "$out"/*.txt | sed -n 's/^play .*: \([0-9]*\) moves, .*/\1/p' | awk '{ s += $1 } END { print s + 0 }')
played=$(cat "$out"/*.txt | grep -c '^play ' || true)
failed=$(cat "$out"/*.txt | grep '^play .*FAILED' || true)
echo "$played plays, $moves moves, in ${elapsed} s"
if [ -n "$failed" ]; then
  echo "Failed plays:"
  echo "$failed"
  status=1
else
  echo "No play failed"
fi
exit $status
