# Functions to run a PostgreSQL cluster in a folder of the user's, on 127.0.0.1 only, where
# every connection needs the password (SCRAM) that the cluster's set-up made. The password
# is kept owner-only in a libpq password file beside the data folder (DATADIR.pgpass),
# which connection strings name with passfile=, so it is never on a command line.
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

postgres_passfile() {
  echo "$1.pgpass"
}

# postgres_url DATADIR PORT: the connection string of the cluster's superuser.
postgres_url() {
  echo "host=127.0.0.1 port=$2 user=postgres dbname=postgres passfile=$(postgres_passfile "$1")"
}

# Every connection, by socket or by 127.0.0.1, proves the password.
postgres_write_hba() {
  postgres_as_owner tee "$1/pg_hba.conf" >/dev/null <<'HBA'
local all all scram-sha-256
host all all 127.0.0.1/32 scram-sha-256
host all all ::1/128 scram-sha-256
HBA
}

# A new password, kept owner-only in the password file; prints it.
postgres_new_password() {
  local passfile password
  passfile=$(postgres_passfile "$1")
  password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=\n')
  (umask 077 && echo "*:*:*:postgres:$password" >"$passfile")
  echo "$password"
}

# postgres_start DATADIR PORT: makes the cluster on first use, then starts it and waits until
# it accepts connections. The socket lives in DATADIR; only 127.0.0.1 is listened on. A
# cluster made before passwords were asked for gets one on its next start.
postgres_start() {
  local data=$1 port=$2 bin password pwfile
  bin=$(postgres_bin) || return 1
  mkdir -p "$data"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$data"
  fi
  chmod 700 "$data"
  local options="-p $port -k $data -c listen_addresses=127.0.0.1 -c max_connections=300"
  if [ ! -f "$data/PG_VERSION" ]; then
    password=$(postgres_new_password "$data")
    pwfile=$(mktemp)
    echo "$password" >"$pwfile"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres "$pwfile"
    fi
    postgres_as_owner "$bin/initdb" -D "$data" -U postgres -A scram-sha-256 --pwfile="$pwfile" \
      -E UTF8 >"$data.initdb.log" 2>&1 || { rm -f "$pwfile"; cat "$data.initdb.log" >&2; return 1; }
    rm -f "$pwfile"
    postgres_write_hba "$data"
  elif [ ! -f "$(postgres_passfile "$data")" ]; then
    if ! grep -q '^[^#]*trust' "$data/pg_hba.conf"; then
      echo "The cluster in $data asks for a password, and $(postgres_passfile "$data") that held it is gone" >&2
      return 1
    fi
    echo "Giving the cluster in $data a password; connections without it are refused from now on" >&2
    postgres_as_owner "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 -o "$options" start >/dev/null
    password=$(postgres_new_password "$data")
    # Through standard input, so the password shows on no command line.
    echo "ALTER ROLE postgres PASSWORD '$password'" |
      postgres_as_owner "$bin/psql" -q -h "$data" -p "$port" -U postgres -d postgres >/dev/null
    postgres_write_hba "$data"
    postgres_as_owner "$bin/pg_ctl" -D "$data" -w stop >/dev/null
  fi
  postgres_as_owner "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 -o "$options" start >/dev/null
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
