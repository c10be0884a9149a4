#!/usr/bin/env bash
# The greedy bot plays twice on one profile: the first win takes the player past level 0, so
# the second play starts from the main menu, which must hand the player on to the level.
#   bot_profile_test.sh PROGRAM
set -euo pipefail
program=$1
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

output=$(env -u GLIMVALE_CLOUD "$program" --bot greedy --level 1 --seed 3 --plays 2 --fast \
  --profile "$profile" 2>&1) || { echo "$output"; echo "the bot run failed"; exit 1; }
echo "$output"
plays=$(grep -c '^play [0-9]* of "[^"]*" (entry 1), seed [0-9]*: [1-9][0-9]* moves, \(won\|lost\)' <<<"$output" || true)
if [ "$plays" != 2 ]; then
  echo "expected two plays of a board, saw $plays"
  exit 1
fi
