# Starts and stops the servers the tests need, each with its own data folder
# under the build tree, listening on loopback only. Sourced by scripts/test.

morrow_started_pids=()

source "$(dirname "${BASH_SOURCE[0]}")/keyring.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sshd.sh"
source "$(dirname "${BASH_SOURCE[0]}")/postgres.sh"
source "$(dirname "${BASH_SOURCE[0]}")/mariadb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/clickhouse.sh"
source "$(dirname "${BASH_SOURCE[0]}")/odbc.sh"
source "$(dirname "${BASH_SOURCE[0]}")/mongo.sh"

morrow_start_servers() {
  local base="$1"
  rm -rf "$base"
  mkdir -p "$base"
  morrow_start_keyring "$base"
  morrow_start_sshd "$base" || echo "servers.sh: the SSH test server did not start" >&2
  morrow_start_postgres "$base" || echo "servers.sh: the PostgreSQL test server did not start" >&2
  morrow_start_mariadb "$base" || echo "servers.sh: the MariaDB test server did not start" >&2
  morrow_start_clickhouse "$base" || echo "servers.sh: the ClickHouse test server did not start" >&2
  morrow_start_odbc "$base" || echo "servers.sh: the ODBC drivers were not registered" >&2
  morrow_start_mongo "$base" || echo "servers.sh: the MongoDB test server did not start" >&2
}

morrow_stop_servers() {
  local pid
  for pid in "${morrow_started_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${morrow_started_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  morrow_remove_sshd_accounts
}
