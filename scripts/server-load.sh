#!/usr/bin/env bash
# Measures the game's server under load against PostgreSQL's own pgbench, in one run on
# one throw-away cluster on 127.0.0.1: pgbench -N with 32 clients, then 1,000 players
# committing progress over 32 connections through the server. Prints both rates and
# their ratio. Stops everything it started, also on failure.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${GLIMVALE_LOAD_SECONDS:-15}
bash scripts/install-deps.sh >&2
source scripts/postgres.sh

build=build/load
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGLIMVALE_TESTS=OFF -DGLIMVALE_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel 3 --target glimvale-server glimvale-server-load >&2

work=$(mktemp -d /tmp/glimvale-load.XXXXXX)
chmod 755 "$work"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  postgres_stop "$work/data"
  rm -rf "$work"
}
trap cleanup EXIT

database_port=$(free_port)
postgres_start "$work/data" "$database_port"
database="host=127.0.0.1 port=$database_port user=postgres dbname=postgres"
bin=$(postgres_bin)

"$bin/pgbench" -i -q -s 10 "$database" >/dev/null 2>&1
pgbench_tps=$("$bin/pgbench" -N -c 32 -j 8 -T "$seconds" "$database" 2>/dev/null |
  sed -n 's/^tps = \([0-9.]*\) .*/\1/p' | tail -1)

"$build/server/glimvale-server" --make-key "$work/keys" >/dev/null
server_port=$(free_port)
"$build/server/glimvale-server" --port "$server_port" --database "$database" --schema load \
  --key "$work/keys/server-key.pem" --threads 32 >/dev/null 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 1 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$server_port") 2>/dev/null; then break; fi
  sleep 0.1
done

result=$("$build/server/glimvale-server-load" --server "http://127.0.0.1:$server_port" \
  --players 1000 --connections 32 --seconds "$seconds")
server_rate=$(echo "$result" | sed -n 's/.*s: \([0-9.]*\) per second.*/\1/p')

echo "pgbench -N, 32 clients: $pgbench_tps transactions per second"
echo "server, 1000 players over 32 connections: $result"
awk -v a="$server_rate" -v b="$pgbench_tps" 'BEGIN { printf "ratio server / pgbench: %.2f\n", a / b }'
