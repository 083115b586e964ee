# Registers the ODBC drivers the Oracle connector's tests use with unixODBC,
# in an odbcinst.ini of the test run's own (ODBCSYSINI), so the machine's
# driver list is neither read nor changed. Sourced by servers.sh.

morrow_start_odbc() {
  local base="$1"
  local dir="$base/odbc"
  local lib
  lib="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)/odbc"
  if [ ! -f "$lib/psqlodbcw.so" ] || [ ! -f "$lib/libmaodbc.so" ]; then
    echo "odbc.sh: the ODBC drivers are missing (odbc-postgresql, odbc-mariadb)" >&2
    return 1
  fi
  mkdir -p "$dir"
  cat >"$dir/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description = psqlODBC, Unicode
Driver = $lib/psqlodbcw.so

[MariaDB Unicode]
Description = MariaDB Connector/ODBC
Driver = $lib/libmaodbc.so
INI
  : >"$dir/odbc.ini"
  export ODBCSYSINI="$dir"
  export ODBCINI="$dir/odbc.ini"
}
