# Starts a PostgreSQL server for the tests that need a real database behind
# a connection: its own cluster in the build tree, loopback only, a high
# port, run as the unprivileged postgres account. Sourced by servers.sh.
# The cluster trusts local logins: it listens on 127.0.0.1 only and lives
# as long as the test run. Ahead of the trust lines, two roles log in the
# ways the connector must handle: one by scram-sha-256 password, one by a
# client certificate over TLS. TLS uses a test CA made fresh each run, with
# a server certificate for 127.0.0.1. Every statement is logged, for the
# tests that read the server's log (MORROW_TEST_PG_LOG); a caller that
# measures sets MORROW_PG_LOG_STATEMENTS=none first, so the server writes
# no statement text, as a user's does.

# Makes the test CA, the server's certificate for 127.0.0.1 and a client
# certificate for the certificate role, in the folder given.
morrow_postgres_certificates() {
  local tls="$1"
  local cert_user="$2"
  mkdir -p "$tls"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Morrow Test CA" \
    -keyout "$tls/ca.key" -out "$tls/ca.crt" 2>/dev/null || return 1
  openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null || return 1
  printf 'subjectAltName=IP:127.0.0.1\n' >"$tls/server.ext"
  openssl x509 -req -days 2 -in "$tls/server.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial \
    -extfile "$tls/server.ext" -out "$tls/server.crt" 2>/dev/null || return 1
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$cert_user" \
    -keyout "$tls/client.key" -out "$tls/client.csr" 2>/dev/null || return 1
  openssl x509 -req -days 2 -in "$tls/client.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial \
    -out "$tls/client.crt" 2>/dev/null || return 1
  chmod 0600 "$tls/client.key" "$tls/server.key" "$tls/ca.key"
}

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
  local log_statement="${MORROW_PG_LOG_STATEMENTS:-all}"
  case "$log_statement" in
    none | ddl | mod | all) ;;
    *)
      echo "postgres.sh: MORROW_PG_LOG_STATEMENTS must be none, ddl, mod or all, not '$log_statement'" >&2
      return 1
      ;;
  esac
  runuser -u postgres -- "$bin/initdb" -D "$dir/data" -U morrow -A trust --no-sync >"$dir/initdb.log" 2>&1 || {
    echo "postgres.sh: initdb failed, see $dir/initdb.log" >&2
    return 1
  }
  local scram_user=morrow_scram
  local cert_user=morrow_cert
  local scram_password
  scram_password="scram-$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
  # The client's files stay with the runner; the server's go into its data folder.
  local tls="$base/postgres-tls"
  morrow_postgres_certificates "$tls" "$cert_user" || {
    echo "postgres.sh: making the test certificates failed" >&2
    return 1
  }
  cp "$tls/server.crt" "$tls/server.key" "$tls/ca.crt" "$dir/data/"
  chown postgres "$dir/data/server.crt" "$dir/data/server.key" "$dir/data/ca.crt"
  chmod 0600 "$dir/data/server.key"
  cat >"$dir/data/pg_hba.conf" <<HBA
hostssl all $cert_user 127.0.0.1/32 cert
host all $scram_user 127.0.0.1/32 scram-sha-256
local all all trust
host all all 127.0.0.1/32 trust
host all all ::1/128 trust
HBA
  chown postgres "$dir/data/pg_hba.conf"

  runuser -u postgres -- "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c log_statement=$log_statement -c ssl=on -c ssl_cert_file=server.crt -c ssl_key_file=server.key -c ssl_ca_file=ca.crt -c log_line_prefix='%m [%p] %a '" start >/dev/null || {
    echo "postgres.sh: the server did not start, see $dir/server.log" >&2
    return 1
  }
  morrow_started_pids+=("$(head -n 1 "$dir/data/postmaster.pid")")
  psql -X -q -h 127.0.0.1 -p "$port" -U morrow -d postgres -v ON_ERROR_STOP=1 \
    -c "SET password_encryption = 'scram-sha-256'" \
    -c "CREATE ROLE $scram_user LOGIN PASSWORD '$scram_password'" \
    -c "CREATE ROLE $cert_user LOGIN" >"$dir/roles.log" 2>&1 || {
    echo "postgres.sh: making the test roles failed, see $dir/roles.log" >&2
    return 1
  }
  # The Oracle connector's tests read DBMS_OUTPUT through orafce's package.
  if psql -X -q -h 127.0.0.1 -p "$port" -U morrow -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE DATABASE orafce" >"$dir/orafce.log" 2>&1 &&
    psql -X -q -h 127.0.0.1 -p "$port" -U morrow -d orafce -v ON_ERROR_STOP=1 \
      -c "CREATE EXTENSION orafce" >>"$dir/orafce.log" 2>&1; then
    export MORROW_TEST_PG_ORAFCE_DATABASE=orafce
  else
    echo "postgres.sh: the orafce database was not made, see $dir/orafce.log" >&2
  fi
  export MORROW_TEST_PG="127.0.0.1:$port"
  export MORROW_TEST_PG_USER=morrow
  export MORROW_TEST_PG_LOG="$dir/server.log"
  export MORROW_TEST_PG_SCRAM_USER="$scram_user"
  export MORROW_TEST_PG_SCRAM_PASSWORD="$scram_password"
  export MORROW_TEST_PG_CERT_USER="$cert_user"
  export MORROW_TEST_PG_CA="$tls/ca.crt"
  # libpq's own variable: connections verify the server (the program's
  # default) against the test CA.
  export PGSSLROOTCERT="$tls/ca.crt"
  export MORROW_TEST_PG_CLIENT_CERT="$tls/client.crt"
  export MORROW_TEST_PG_CLIENT_KEY="$tls/client.key"
}
