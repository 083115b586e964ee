# Starts a PostgreSQL server for the tests that need a real database behind
# a connection: its own cluster in the build tree, loopback only, a high
# port, run as the unprivileged postgres account. Sourced by servers.sh.
# The cluster trusts local logins: it listens on 127.0.0.1 only and lives
# as long as the test run.

morrow_start_postgres() {
  local base="$1"
  local dir="$base/postgres"
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "postgres.sh: the PostgreSQL server is missing (postgresql)" >&2
    return 1
  fi
  if ! id postgres >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin postgres
  fi
  mkdir -p "$dir"
  chown postgres "$dir"
  chmod 0700 "$dir"

  local port
  port="$(morrow_free_port)"
  runuser -u postgres -- "$bin/initdb" -D "$dir/data" -U morrow -A trust --no-sync >"$dir/initdb.log" 2>&1 || {
    echo "postgres.sh: initdb failed, see $dir/initdb.log" >&2
    return 1
  }
  runuser -u postgres -- "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off" start >/dev/null || {
    echo "postgres.sh: the server did not start, see $dir/server.log" >&2
    return 1
  }
  morrow_started_pids+=("$(head -n 1 "$dir/data/postmaster.pid")")
  export MORROW_TEST_PG="127.0.0.1:$port"
  export MORROW_TEST_PG_USER=morrow
}
