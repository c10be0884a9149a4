#!/usr/bin/env bash
# Plays one golden replay with the program and compares its printout with the expected one.
#   run.sh PROGRAM NAME [ARGUMENT...]
# plays NAME.script beside this file with the arguments and compares the printout (and the exit
# status) with NAME.expected; a difference fails with the diff. With GLIMVALE_GOLDEN_REWRITE=1 the
# printout replaces NAME.expected instead, after a deliberate change:
#   GLIMVALE_GOLDEN_REWRITE=1 ctest --test-dir build/asan -R '^Golden\.'
set -uo pipefail
program=$1
name=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
actual=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$actual" "$errors"' EXIT

# A replay plays signed out, whatever cloud the shell names.
env -u GLIMVALE_CLOUD "$program" "$@" --script "$here/$name.script" >"$actual" 2>"$errors"
echo "exit status $?" >>"$actual"

if [ "${GLIMVALE_GOLDEN_REWRITE:-}" = 1 ]; then
  cp "$actual" "$here/$name.expected"
  echo "rewrote $here/$name.expected"
  exit 0
fi
if ! diff -u "$here/$name.expected" "$actual"; then
  echo "The printout of $name changed (above: expected, then actual). The program said:" >&2
  cat "$errors" >&2
  exit 1
fi
