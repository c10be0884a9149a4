#!/usr/bin/env bash
# Measures the game's server under load against PostgreSQL's own pgbench, in one run on one
# throw-away cluster on 127.0.0.1: pgbench -N with 32 clients, then 1,000 players committing
# progress and leaderboard entries over 32 connections through one copy of the server, then
# through two copies on the same database. Prints a table of the commit rates, their
# latencies and their ratio to pgbench's rate, and fails when the load driver finds a write
# lost or doubled. Stops everything it started, also on failure. Not part of the tests.
#
# Settings: GLIMVALE_LOAD_SECONDS (15), GLIMVALE_LOAD_CONNECTIONS (32), GLIMVALE_LOAD_PLAYERS
# (1000), GLIMVALE_LOAD_PROFILE=1 to record the first server's and PostgreSQL's profiles with
# perf into the work folder (kept when set).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${GLIMVALE_LOAD_SECONDS:-15}
connections=${GLIMVALE_LOAD_CONNECTIONS:-32}
players=${GLIMVALE_LOAD_PLAYERS:-1000}
profile=${GLIMVALE_LOAD_PROFILE:-0}
bash scripts/install-deps.sh >&2
source scripts/postgres.sh

build=build/load
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGLIMVALE_TESTS=OFF -DGLIMVALE_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel 8 --target glimvale-server glimvale-server-load >&2

work=$(mktemp -d /tmp/glimvale-load.XXXXXX)
chmod 755 "$work"
server_pids=()
cleanup() {
  for pid in "${server_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  postgres_stop "$work/data"
  if [ "$profile" = 1 ]; then
    echo "Profiles kept in $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

database_port=$(free_port)
postgres_start "$work/data" "$database_port"
database=$(postgres_url "$work/data" "$database_port")
bin=$(postgres_bin)

# Latencies in milliseconds from pgbench's per-transaction log (its third column, in µs).
percentiles() {
  sort -n | awk '{ v[NR] = $1 } END {
    printf "%.2f %.2f %.2f\n", v[int(0.50 * (NR - 1)) + 1] / 1000, v[int(0.99 * (NR - 1)) + 1] / 1000,
      v[int(0.999 * (NR - 1)) + 1] / 1000 }'
}

"$bin/pgbench" -i -q -s 10 "$database" >/dev/null 2>&1
pgbench_out=$(cd "$work" && "$bin/pgbench" -N -c "$connections" -j 8 -T "$seconds" -l --log-prefix=pgbench "$database" 2>/dev/null)
pgbench_tps=$(echo "$pgbench_out" | sed -n 's/^tps = \([0-9.]*\) .*/\1/p' | tail -1)
read -r pgbench_p50 pgbench_p99 pgbench_p999 < <(cat "$work"/pgbench.* | awk '{ print $3 }' | percentiles)
rm -f "$work"/pgbench.*

"$build/server/glimvale-server" --make-key "$work/keys" >/dev/null
# Starts a copy of the server on the load schema; its address goes to $address.
start_server() {
  local port log=$work/server-$1.log
  port=$(free_port)
  "$build/server/glimvale-server" --port "$port" --database "$database" --schema load \
    --key "$work/keys/server-key.pem" --registrations-per-hour 1e9 --registrations-burst 1e9 \
    --tokens-per-hour 1e9 --tokens-burst 1e9 >/dev/null 2>"$log" &
  server_pids+=($!)
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      address="http://127.0.0.1:$port"
      return 0
    fi
    sleep 0.1
  done
  echo "The server did not start:" >&2
  cat "$log" >&2
  return 1
}

# Runs the load driver on the given servers with its own players; prints its result line.
load() {
  local prefix=$1
  shift
  local arguments=()
  for server in "$@"; do arguments+=(--server "$server"); done
  "$build/server/glimvale-server-load" "${arguments[@]}" --players "$players" \
    --connections "$connections" --seconds "$seconds" --device-prefix "$prefix"
}

start_server 1
first=$address
if [ "$profile" = 1 ] && command -v perf >/dev/null; then
  # Once the players are signed in and committing: the server, and the cluster's backends.
  postmaster=$(head -1 "$work/data/postmaster.pid")
  (sleep 4
   perf record -g -o "$work/server.perf" -p "${server_pids[0]}" -- sleep "$seconds" >/dev/null 2>&1 &
   perf record -g -o "$work/postgres.perf" -p "$(pgrep -d, -P "$postmaster")" -- sleep "$seconds" >/dev/null 2>&1
   wait) &
fi
status=0
one=$(load one- "$first") || status=1
start_server 2
second=$address
two=$(load two- "$first" "$second") || status=1

field() { echo "$1" | awk -v name="$2" '{ for (i = 1; i < NF; ++i) if ($i == name) print $(i + 1) }'; }
row() {
  printf "| %-34s | %9s | %7s | %7s | %8s | %6s |\n" "$@"
}
ratio() { awk -v a="$1" -v b="$pgbench_tps" 'BEGIN { printf "%.2f", a / b }'; }

echo
row "$connections connections" "commits/s" "p50 ms" "p99 ms" "p99.9 ms" "ratio"
row "---" "---" "---" "---" "---" "---"
row "pgbench -N" "$pgbench_tps" "$pgbench_p50" "$pgbench_p99" "$pgbench_p999" "1.00"
for run in "one copy of the server:$one" "two copies on one database:$two"; do
  name=${run%%:*}
  result=${run#*:}
  row "$name" "$(field "$result" tps)" "$(field "$result" p50)" "$(field "$result" p99)" \
    "$(field "$result" p99.9)" "$(ratio "$(field "$result" tps)")"
done
echo
for run in "one copy:$one" "two copies:$two"; do
  result=${run#*:}
  echo "${run%%:*}: $(field "$result" commits) commits acknowledged for $(field "$result" players) players;" \
    "$(field "$result" mismatched) players' documents differ from their last acknowledged commit;" \
    "$(field "$result" conflicts) conflicts, $(field "$result" failures) failures"
done
exit "$status"
