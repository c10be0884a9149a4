#!/usr/bin/env bash
# Plays one golden replay with the program and compares its printout with the expected one.
#   run.sh PROGRAM NAME [ARGUMENT...]
# plays NAME.script beside this file with the arguments and compares the printout (and the exit
# status) with NAME.expected; a difference fails with the diff. With GLIMVALE_GOLDEN_REWRITE=1 the
# printout replaces NAME.expected instead, after a deliberate change:
#   GLIMVALE_GOLDEN_REWRITE=1 ctest --test-dir build/asan -R '^Golden\.'
# With GLIMVALE_GOLDEN_SERVER naming the game's server program the replay plays signed in to a
# server of its own, on a schema of its own in the test database (GLIMVALE_TEST_DATABASE_URL)
# that is dropped at the end; without a test database it is skipped (status 77), or fails when
# GLIMVALE_REQUIRE_TEST_DATABASE=1.
set -uo pipefail
program=$1
name=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
actual="$work/actual"
errors="$work/errors"
server_pid=""
schema=""
finish() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  if [ -n "$schema" ]; then
    psql "$GLIMVALE_TEST_DATABASE_URL" -q -c "DROP SCHEMA IF EXISTS \"$schema\" CASCADE" >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap finish EXIT

# A replay plays signed out, whatever cloud the shell names, unless it has a server of its own.
cloud=()
if [ -n "${GLIMVALE_GOLDEN_SERVER:-}" ]; then
  if [ -z "${GLIMVALE_TEST_DATABASE_URL:-}" ]; then
    echo "$name plays against the game's server: it needs GLIMVALE_TEST_DATABASE_URL" >&2
    [ "${GLIMVALE_REQUIRE_TEST_DATABASE:-}" = 1 ] && exit 1
    exit 77
  fi
  issuer=glimvale-golden
  schema="golden_$$_$RANDOM"
  "$GLIMVALE_GOLDEN_SERVER" --make-key "$work/keys" >/dev/null || exit 1
  "$GLIMVALE_GOLDEN_SERVER" --host 127.0.0.1 --port 0 --database "$GLIMVALE_TEST_DATABASE_URL" \
    --schema "$schema" --key "$work/keys/server-key.pem" --issuer "$issuer" \
    >"$work/server.out" 2>"$work/server.log" &
  server_pid=$!
  address=""
  for _ in $(seq 1 200); do
    address=$(sed -n 's/^Listening on \(http:[^ ]*\)$/\1/p' "$work/server.out")
    [ -n "$address" ] || ! kill -0 "$server_pid" 2>/dev/null && break
    sleep 0.05
  done
  if [ -z "$address" ]; then
    echo "The game's server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  cloud=(--cloud "$address")
  # The tokens checked with the server's own key, the device's identity made afresh.
  export GLIMVALE_CLOUD_KEY="$work/keys/server-key.pub.pem" GLIMVALE_CLOUD_ISSUER="$issuer"
  export XDG_DATA_HOME="$work/data"
fi

env -u GLIMVALE_CLOUD "$program" "$@" "${cloud[@]}" --script "$here/$name.script" >"$actual" 2>"$errors"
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
