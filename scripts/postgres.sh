# Functions to run a PostgreSQL cluster in a folder of the user's, on 127.0.0.1 only.
# Source this file; as root the cluster runs under the `postgres` account.

postgres_bin() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  if [ -z "$bin" ]; then
    echo "PostgreSQL is not installed (bash scripts/install-deps.sh)" >&2
    return 1
  fi
  echo "$bin"
}

# Runs a command as the account that owns the cluster.
postgres_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# postgres_start DATADIR PORT: makes the cluster on first use, then starts it and waits until
# it accepts connections. The socket lives in DATADIR; only 127.0.0.1 is listened on.
postgres_start() {
  local data=$1 port=$2 bin
  bin=$(postgres_bin) || return 1
  mkdir -p "$data"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$data"
  fi
  chmod 700 "$data"
  if [ ! -f "$data/PG_VERSION" ]; then
    postgres_as_owner "$bin/initdb" -D "$data" -U postgres -A trust -E UTF8 >"$data.initdb.log" 2>&1 ||
      { cat "$data.initdb.log" >&2; return 1; }
  fi
  postgres_as_owner "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 \
    -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c max_connections=300" start >/dev/null
}

postgres_stop() {
  local data=$1 bin
  bin=$(postgres_bin) || return 1
  if [ -f "$data/postmaster.pid" ]; then
    postgres_as_owner "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null || true
  fi
}

# A port nobody listens on, from the range the kernel does not hand out by itself.
free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 10000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}
