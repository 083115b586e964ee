# Starts a ClickHouse server for the ClickHouse connector's tests and
# benchmark: a minimal configuration in the build tree, loopback only, the
# HTTP interface on one high port and HTTPS (a throw-away test CA) on
# another, run as the clickhouse account. Sourced by servers.sh. The test
# user gets a new random password on every run; the default user is locked
# to an unguessable one.

morrow_start_clickhouse() {
  local base="$1"
  local dir="$base/clickhouse"
  local binary=/usr/sbin/clickhouse-server
  if [ ! -x "$binary" ]; then
    echo "clickhouse.sh: the ClickHouse server is missing (clickhouse-server)" >&2
    return 1
  fi
  if ! id clickhouse >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin clickhouse
  fi
  mkdir -p "$dir/data" "$dir/tmp" "$dir/user_files" "$dir/format_schemas"
  morrow_clickhouse_certificates "$dir/tls" || return 1

  local http https tcp interserver password locked odd
  http="$(morrow_free_port)"
  https="$(morrow_free_port)"
  tcp="$(morrow_free_port)"
  interserver="$(morrow_free_port)"
  password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  locked="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  # A second account whose password needs encoding in any address.
  odd="p@ss:w/rd%41-$(head -c 9 /dev/urandom | base64 | tr -d '/+=')"

  cat >"$dir/config.xml" <<XML
<?xml version="1.0"?>
<yandex>
  <logger>
    <level>warning</level>
    <log>$dir/server.log</log>
    <errorlog>$dir/server.err.log</errorlog>
    <console>0</console>
  </logger>
  <listen_host>127.0.0.1</listen_host>
  <http_port>$http</http_port>
  <https_port>$https</https_port>
  <tcp_port>$tcp</tcp_port>
  <interserver_http_port>$interserver</interserver_http_port>
  <openSSL>
    <server>
      <certificateFile>$dir/tls/server.pem</certificateFile>
      <privateKeyFile>$dir/tls/server-key.pem</privateKeyFile>
      <verificationMode>none</verificationMode>
      <loadDefaultCAFile>false</loadDefaultCAFile>
      <cacheSessions>true</cacheSessions>
      <disableProtocols>sslv2,sslv3</disableProtocols>
      <preferServerCiphers>true</preferServerCiphers>
    </server>
  </openSSL>
  <max_connections>256</max_connections>
  <keep_alive_timeout>3</keep_alive_timeout>
  <max_concurrent_queries>64</max_concurrent_queries>
  <uncompressed_cache_size>8589934592</uncompressed_cache_size>
  <mark_cache_size>104857600</mark_cache_size>
  <path>$dir/data/</path>
  <tmp_path>$dir/tmp/</tmp_path>
  <user_files_path>$dir/user_files/</user_files_path>
  <format_schema_path>$dir/format_schemas/</format_schema_path>
  <users_config>$dir/users.xml</users_config>
  <default_profile>default</default_profile>
  <default_database>default</default_database>
  <timezone>UTC</timezone>
  <mlock_executable>false</mlock_executable>
</yandex>
XML
  cat >"$dir/users.xml" <<XML
<?xml version="1.0"?>
<yandex>
  <profiles>
    <default><max_memory_usage>2000000000</max_memory_usage></default>
  </profiles>
  <users>
    <default>
      <password>$locked</password>
      <networks><ip>127.0.0.1</ip></networks>
      <profile>default</profile>
      <quota>default</quota>
    </default>
    <morrow_odd>
      <password>$odd</password>
      <networks><ip>127.0.0.1</ip></networks>
      <profile>default</profile>
      <quota>default</quota>
    </morrow_odd>
    <morrow>
      <password>$password</password>
      <networks><ip>127.0.0.1</ip></networks>
      <profile>default</profile>
      <quota>default</quota>
    </morrow>
  </users>
  <quotas>
    <default><interval><duration>3600</duration><queries>0</queries><errors>0</errors><result_rows>0</result_rows><read_rows>0</read_rows><execution_time>0</execution_time></interval></default>
  </quotas>
</yandex>
XML
  chown -R clickhouse "$dir"
  chmod 0700 "$dir"
  chmod 0600 "$dir/users.xml"

  runuser -u clickhouse -- "$binary" --config-file="$dir/config.xml" --pid-file="$dir/clickhouse.pid" \
    >"$dir/console.log" 2>&1 &
  local pid=$!
  local _
  # The server answers /ping within a few seconds; 30 s bounds a slow machine.
  for _ in $(seq 1 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "clickhouse.sh: the server stopped while starting, see $dir/server.err.log and $dir/console.log" >&2
      return 1
    fi
    if curl -fsS "http://127.0.0.1:$http/ping" >/dev/null 2>&1; then
      morrow_started_pids+=("$pid")
      export MORROW_TEST_CLICKHOUSE="127.0.0.1:$http"
      export MORROW_TEST_CLICKHOUSE_HTTPS="127.0.0.1:$https"
      export MORROW_TEST_CLICKHOUSE_USER=morrow
      export MORROW_TEST_CLICKHOUSE_PASSWORD="$password"
      export MORROW_TEST_CLICKHOUSE_DATABASE=default
      export MORROW_TEST_CLICKHOUSE_ODD_USER=morrow_odd
      export MORROW_TEST_CLICKHOUSE_ODD_PASSWORD="$odd"
      export MORROW_TEST_CLICKHOUSE_CA="$dir/tls/ca.pem"
      return 0
    fi
    sleep 0.2
  done
  kill "$pid" 2>/dev/null
  echo "clickhouse.sh: the server did not answer within 30 s, see $dir/server.err.log" >&2
  return 1
}

# A CA and a server certificate for 127.0.0.1 (and localhost), made fresh
# each run; the CA's key is deleted at once.
morrow_clickhouse_certificates() {
  local tls="$1"
  mkdir -p "$tls"
  (
    cd "$tls" || exit 1
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Morrow ClickHouse test CA" \
      -keyout ca-key.pem -out ca.pem &&
      openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server-key.pem -out server.csr &&
      printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' >server.ext &&
      openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 \
        -extfile server.ext -out server.pem
  ) >"$tls.log" 2>&1 || {
    echo "clickhouse.sh: making the TLS certificates failed, see $tls.log" >&2
    return 1
  }
  rm -f "$tls/ca-key.pem"
  chmod 0600 "$tls/server-key.pem"
  chmod 0644 "$tls/ca.pem" "$tls/server.pem"
}
