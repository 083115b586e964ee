# Starts the MongoDB test server for the MongoDB connector's tests and
# benchmark: the pure-JavaScript wire server inside the npm package
# @push.rocks/smartmongo 2.2.0, under node, on loopback, in memory. Sourced
# by servers.sh.
#
# The package's own full install fails (one of its dependencies is not on
# the registry), so only its wire server (dist_ts/congodb) is used: its six
# runtime dependencies are pinned in scripts/mongo-server/package.json with
# a committed package-lock.json and installed with `npm ci --ignore-scripts`
# into a cache keyed by the hash of both files; the package's tarball comes from
# `npm pack` and must match the checksum below.

morrow_mongo_package="@push.rocks/smartmongo@2.2.0"
morrow_mongo_package_sha512="ovVCNoJ3D0aBuKtoKaQWWQKvBngaGJq9fAPQigzji1EHsS1XyGpXWCpe5nq/ptGvBROOcpqZcOFEGAcrnb+OjA=="

# Prints the folder of the installed wire server (its congodb/ folder),
# installing it first when the cache lacks it.
morrow_mongo_install() {
  local sources
  sources="$(cd "$(dirname "${BASH_SOURCE[0]}")/../mongo-server" && pwd)"
  local hash
  hash="$( (cat "$sources/package.json" "$sources/package-lock.json"; echo "$morrow_mongo_package $morrow_mongo_package_sha512") |
    sha256sum | cut -c1-16)"
  local cache="${MORROW_MONGO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morrow-bench/mongo-server}"
  local dir="$cache/$hash"
  if [ -f "$dir/ready" ]; then
    echo "$dir/congodb"
    return 0
  fi
  for tool in node npm tar openssl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "mongo.sh: $tool is missing (nodejs, tar, openssl)" >&2
      return 1
    fi
  done
  mkdir -p "$cache"
  # Several test runs may start at once: one installs, the others wait.
  (
    flock -w 600 9 || { echo "mongo.sh: the cache stayed locked" >&2; exit 1; }
    [ -f "$dir/ready" ] && exit 0
    local work
    work="$(mktemp -d "$cache/install.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
    cp "$sources/package.json" "$sources/package-lock.json" "$work/"
    (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) >"$work.log" 2>&1 || {
      echo "mongo.sh: npm ci failed, see $work.log" >&2
      exit 1
    }
    local tarball
    tarball="$(cd "$work" && npm pack "$morrow_mongo_package" --silent 2>>"$work.log" | tail -1)"
    if [ -z "$tarball" ] || [ ! -f "$work/$tarball" ]; then
      echo "mongo.sh: npm pack $morrow_mongo_package failed, see $work.log" >&2
      exit 1
    fi
    local sum
    sum="$(openssl dgst -sha512 -binary "$work/$tarball" | base64 -w0)"
    if [ "$sum" != "$morrow_mongo_package_sha512" ]; then
      echo "mongo.sh: $tarball does not match its checksum (sha512-$sum)" >&2
      exit 1
    fi
    mkdir -p "$work/unpacked"
    tar -xzf "$work/$tarball" -C "$work/unpacked" package/dist_ts/congodb || exit 1
    mv "$work/unpacked/package/dist_ts/congodb" "$work/congodb"
    rm -rf "$work/unpacked" "$work/$tarball"
    touch "$work/ready"
    rm -rf "$dir"
    mv "$work" "$dir"
    rm -f "$work.log"
    trap - EXIT
  ) 9>"$cache/.lock" || return 1
  echo "$dir/congodb"
}

morrow_start_mongo() {
  local base="$1"
  local dir="$base/mongo"
  mkdir -p "$dir"
  chmod 0700 "$dir"
  local congodb
  congodb="$(morrow_mongo_install)" || return 1
  local sources
  sources="$(cd "$(dirname "${BASH_SOURCE[0]}")/../mongo-server" && pwd)"
  # A port found free may be taken before node binds it (other test runs and
  # the clients' own ephemeral ports share the range): a start that ends at
  # once tries another port, keeping the failed attempt's log beside it.
  local port pid attempt _
  for attempt in 1 2 3; do
    port="$(morrow_free_port)"
    node "$sources/server.mjs" "$congodb" "$port" >"$dir/server.log" 2>&1 &
    pid=$!
    # Generous: node starts slowly on a loaded machine; the bound only ends a hang.
    for _ in $(seq 1 600); do
      if ! kill -0 "$pid" 2>/dev/null; then
        break
      fi
      if grep -q "^listening $port" "$dir/server.log" 2>/dev/null; then
        morrow_started_pids+=("$pid")
        export MORROW_TEST_MONGO="127.0.0.1:$port"
        return 0
      fi
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      break
    fi
    cp "$dir/server.log" "$dir/server.log.failed-$attempt"
    echo "mongo.sh: the server stopped while starting on port $port, see $dir/server.log.failed-$attempt" >&2
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    return 1
  fi
  kill "$pid" 2>/dev/null
  echo "mongo.sh: the server did not listen within 60 s, see $dir/server.log" >&2
  return 1
}
