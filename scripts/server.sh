#!/usr/bin/env bash
# Installs what is missing (PostgreSQL included), starts a PostgreSQL cluster in a data
# folder of the user's (made on first use), makes a development key pair on first use, and
# runs the game's server on 127.0.0.1 until it is stopped (Ctrl-C), then stops the cluster.
# The cluster asks every connection for its password, made when the cluster is and kept
# owner-only beside it (postgres.pgpass in the data folder).
# Its tokens' issuer is its address, as the game expects by default; the game finds the
# public key through scripts/run.sh.
#
# Settings: GLIMVALE_SERVER_HOME (the data folder; ~/.local/share/glimvale-server, or
# /var/lib/glimvale-server as root), GLIMVALE_SERVER_PORT (8080), GLIMVALE_DATABASE_PORT
# (55432), GLIMVALE_REMOTE_CONFIG (server/remote-config.json). Arguments go to the server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh >&2
source scripts/postgres.sh

if [ "$(id -u)" -eq 0 ]; then
  default_home=/var/lib/glimvale-server  # the postgres account cannot enter /root
else
  default_home=${XDG_DATA_HOME:-$HOME/.local/share}/glimvale-server
fi
home=${GLIMVALE_SERVER_HOME:-$default_home}
port=${GLIMVALE_SERVER_PORT:-8080}
database_port=${GLIMVALE_DATABASE_PORT:-55432}
config=${GLIMVALE_REMOTE_CONFIG:-$PWD/server/remote-config.json}
mkdir -p "$home"
chmod 755 "$home"

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMVALE_TESTS=OFF -DGLIMVALE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel --target glimvale-server >&2
server="$build/server/glimvale-server"

if [ ! -f "$home/keys/server-key.pem" ]; then
  "$server" --make-key "$home/keys" >&2
fi

data="$home/postgres"
started_database=0
if ! postgres_as_owner "$(postgres_bin)/pg_ctl" -D "$data" status >/dev/null 2>&1; then
  echo "Starting PostgreSQL in $data on 127.0.0.1:$database_port" >&2
  postgres_start "$data" "$database_port"
  started_database=1
fi
stop_database() {
  if [ "$started_database" -eq 1 ]; then
    postgres_stop "$data"
  fi
}
trap stop_database EXIT

"$server" --host 127.0.0.1 --port "$port" \
  --database "$(postgres_url "$data" "$database_port")" \
  --key "$home/keys/server-key.pem" --issuer "http://127.0.0.1:$port" --config "$config" "$@"
