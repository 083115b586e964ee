# Starts a MariaDB server for the tests that load scripts into a real MySQL
# dialect server: its own data folder in the build tree, loopback only, a
# high port, run as the mysql account. Sourced by servers.sh. The test
# account gets a new random password on every run. TLS is served with a
# throw-away CA and a certificate for 127.0.0.1; a second CA that signed
# nothing lets tests check that verification refuses the server.

morrow_start_mariadb() {
  local base="$1"
  local dir="$base/mariadb"
  if [ ! -x /usr/sbin/mariadbd ] || ! command -v mariadb-install-db >/dev/null; then
    echo "mariadb.sh: the MariaDB server is missing (mariadb-server)" >&2
    return 1
  fi
  if ! id mysql >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin mysql
  fi
  mkdir -p "$dir"
  chown mysql "$dir"
  chmod 0700 "$dir"

  local port password
  port="$(morrow_free_port)"
  password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  mariadb-install-db --no-defaults --user=mysql --datadir="$dir/data" --auth-root-authentication-method=socket \
    --skip-test-db >"$dir/install.log" 2>&1 || {
    echo "mariadb.sh: mariadb-install-db failed, see $dir/install.log" >&2
    return 1
  }
  morrow_mariadb_certificates "$dir/tls" || return 1

  cat >"$dir/init.sql" <<SQL
CREATE USER IF NOT EXISTS 'morrow'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'morrow'@'127.0.0.1';
CREATE DATABASE IF NOT EXISTS morrow_test;
SQL
  chown mysql "$dir/init.sql"
  chmod 0600 "$dir/init.sql"
  runuser -u mysql -- /usr/sbin/mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" \
    --pid-file="$dir/mariadbd.pid" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
    --init-file="$dir/init.sql" --ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server.pem" --ssl-key="$dir/tls/server-key.pem" --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci --innodb-buffer-pool-size=32M --innodb-flush-log-at-trx-commit=0 \
    --log-error="$dir/server.log" >/dev/null 2>&1 &
  local _
  for _ in $(seq 1 100); do
    if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -u root ping >/dev/null 2>&1 && [ -s "$dir/mariadbd.pid" ]; then
      morrow_started_pids+=("$(head -n 1 "$dir/mariadbd.pid")")
      export MORROW_TEST_MYSQL="127.0.0.1:$port"
      export MORROW_TEST_MYSQL_USER=morrow
      export MORROW_TEST_MYSQL_PASSWORD="$password"
      export MORROW_TEST_MYSQL_DATABASE=morrow_test
      export MORROW_TEST_MYSQL_CA="$dir/tls/ca.pem"
      export MORROW_TEST_MYSQL_WRONG_CA="$dir/tls/other-ca.pem"
      return 0
    fi
    sleep 0.2
  done
  echo "mariadb.sh: the server did not start, see $dir/server.log" >&2
  return 1
}

# A CA and a server certificate for 127.0.0.1 (and localhost), made fresh
# each run; the key is readable by the server's account only.
morrow_mariadb_certificates() {
  local tls="$1"
  mkdir -p "$tls"
  (
    cd "$tls" || exit 1
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Morrow test CA" \
      -keyout ca-key.pem -out ca.pem &&
      openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Morrow other CA" \
        -keyout other-ca-key.pem -out other-ca.pem &&
      openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server-key.pem -out server.csr &&
      printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' >server.ext &&
      openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 \
        -extfile server.ext -out server.pem
  ) >"$tls.log" 2>&1 || {
    echo "mariadb.sh: making the TLS certificates failed, see $tls.log" >&2
    return 1
  }
  rm -f "$tls/ca-key.pem" "$tls/other-ca-key.pem"
  chown -R mysql "$tls"
  chmod 0755 "$tls"
  chmod 0600 "$tls/server-key.pem"
  chmod 0644 "$tls/ca.pem" "$tls/other-ca.pem" "$tls/server.pem"
}
