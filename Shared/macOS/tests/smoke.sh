#!/usr/bin/env bash
# Runs the real program as a user would, in a home of its own:
#  1. a first start with --screenshot makes the sample database, renders the
#     main window offscreen and writes a PNG; the log holds no warning;
#  2. a running instance takes a file handed over by a second start, which
#     ends at once, and files named like Qt's options after "--"; the
#     running one ends cleanly on SIGTERM;
#  3. a start with an SQLite file on its command line maps no server
#     connector and none of their drivers' libraries, nor the libraries only
#     a tunnel, an archive, an import's expressions or printing use.
# Prints the start-up time (process start to first window painted).
#   smoke.sh path/to/morrow-bench screenshots-folder
set -euo pipefail
program="$(readlink -f "$1")"
shots="$2"
mkdir -p "$shots"
home="$(mktemp -d)"
trap 'kill $running 2>/dev/null || true; rm -rf "$home"' EXIT
running=""
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME DISPLAY WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$home/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
logs="$home/.local/state/com.morrow.bench/Logs"

fail() {
  echo "FAILED: $*" >&2
  for file in "$logs"/*.log "$home"/*.err; do
    [ -f "$file" ] && { echo "--- $file" >&2; cat "$file" >&2; }
  done
  exit 1
}

# 1. The screenshot of a first start, on a machine with no keyring (no
#    Secret Service answers): nothing locks a user who set no master password.
png="$shots/morrow-bench-first-start.png"
rm -f "$png"
DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-session-bus" \
  "$program" --screenshot "$png" >"$home/screenshot.out" 2>"$home/screenshot.err" || fail "the screenshot run failed"
[ -s "$png" ] || fail "no PNG was written"
[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$png is not a PNG"
[ -f "$home/.local/share/com.morrow.bench/Samples/Sample Store.sqlite" ] || fail "no sample database was made"
log="$(cat "$logs"/morrow-bench_*.log)"
grep -q "has launched (from Website)" <<<"$log" || fail "no launch line in the log"
grep -q "App startup path is: " <<<"$log" || fail "no start-up path in the log"
if grep -Eiq "warning|error|fatal|critical" "$home/screenshot.err" || grep -Eiq "warning|fatal|critical" <<<"$log"; then
  fail "the log or the error output has a warning"
fi
grep -q "First window painted" <<<"$log" || fail "the first paint was not logged"

# 2. Two starts: the second hands its file to the first and ends.
cp "$home/.local/share/com.morrow.bench/Samples/Sample Store.sqlite" "$home/second.sqlite"
"$program" >"$home/first.out" 2>"$home/first.err" &
running=$!
# Handed over as soon as the socket is there, usually while the first start
# still launches: the file must wait for the launch, not be dropped.
for _ in $(seq 1 300); do
  [ -S "$XDG_RUNTIME_DIR/com.morrow.bench/instance" ] && break
  kill -0 "$running" 2>/dev/null || fail "the first start ended early"
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/com.morrow.bench/instance" ] || fail "the first start made no socket"
[ "$(stat -c %a "$XDG_RUNTIME_DIR/com.morrow.bench")" = "700" ] || fail "the socket folder is not private"
timeout 20 "$program" "$home/second.sqlite" >"$home/second.out" 2>"$home/second.err" || fail "the second start did not end cleanly"
for _ in $(seq 1 100); do
  grep -q "Open files: $home/second.sqlite" "$logs"/*.log && break
  sleep 0.1
done
grep -q "Open files: $home/second.sqlite" "$logs"/*.log || fail "the running instance did not open the handed-over file"
# After "--" every word is a file, never an option of Qt's: a platform that
# does not exist would end the start before it hands anything over.
mkdir "$home/odd"
printf 'select 1;\n' >"$home/odd/-platform"
printf 'select 2;\n' >"$home/odd/nonesuch"
(cd "$home/odd" && timeout 20 "$program" -- -platform nonesuch >"$home/odd.out" 2>"$home/odd.err") \
  || fail "a start with files named like Qt's options did not end cleanly"
for _ in $(seq 1 100); do
  grep -q "Open files: $home/odd/-platform, $home/odd/nonesuch" "$logs"/*.log && break
  sleep 0.1
done
grep -q "Open files: $home/odd/-platform, $home/odd/nonesuch" "$logs"/*.log \
  || fail "the files named like Qt's options were not opened"
# The quit below may come while the handed-over file is still opening: the
# quit path itself settles the documents and drains the pool.
# The first start made the sample database; this one found it: a warm start.
startup="$(grep -ho 'First window painted [0-9.]* s' "$logs"/*.log | tail -1 | grep -o '[0-9.]*' || true)"
[ -n "$startup" ] || fail "the first paint was not logged"
echo "Start-up time (process start to first window painted, warm): ${startup} s"
[ "$(pgrep -c -f "^$program" || true)" -le 1 ] || fail "more than one instance runs"
kill -TERM "$running"
for _ in $(seq 1 100); do
  kill -0 "$running" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$running" 2>/dev/null && fail "the running instance did not end on SIGTERM"
wait "$running" || fail "the running instance ended with an error"
running=""
grep -q "applicationWillTerminate" "$logs"/*.log || fail "the running instance did not save and release on its way out"
# No working copy outlives the instance.
if [ -d "$home/.cache/com.morrow.bench/databases" ] && find "$home/.cache/com.morrow.bench/databases" -name '*.sqlite*' | grep -q .; then
  fail "a working copy was left behind"
fi
if grep -Eiq "warning|fatal|critical" "$logs"/*.log || grep -Eiq "warning|error|fatal|critical" "$home/first.err" "$home/second.err"; then
  fail "a warning was logged"
fi

# 3. The server connectors load when a user first needs one: a start with an
#    SQLite file maps none of them, nor their drivers, once its window shows.
painted="$(cat "$logs"/*.log | grep -c "First window painted" || true)"
"$program" "$home/second.sqlite" >"$home/third.out" 2>"$home/third.err" &
running=$!
for _ in $(seq 1 600); do
  [ "$(cat "$logs"/*.log | grep -c "First window painted" || true)" -gt "$painted" ] && break
  kill -0 "$running" 2>/dev/null || fail "the start with a file ended early"
  sleep 0.1
done
[ "$(cat "$logs"/*.log | grep -c "First window painted" || true)" -gt "$painted" ] || fail "the start with a file painted no window"
servers='lib(pq|mariadb|sybdb|odbc|curl|mongoc-1\.0|bson-1\.0|Morrow(MySQL|MSSQL|Oracle|Postgres|Snowflake|MongoDB|ClickHouse)[A-Za-z]*)\.so'
mapped="$(grep -Eo "$servers[^ ]*" "/proc/$running/maps" | sort -u || true)"
[ -z "$mapped" ] || fail "a start with an SQLite file mapped server libraries: $mapped"
rare='lib(ssh|zip|Qt6Qml|Qt6PrintSupport|MorrowScriptEngine|MorrowPrinting)\.so'
mapped="$(grep -Eo "$rare[^ ]*" "/proc/$running/maps" | sort -u || true)"
[ -z "$mapped" ] || fail "a start with an SQLite file mapped libraries it does not use: $mapped"
grep -q "libMorrowSQLite.so" "/proc/$running/maps" || fail "the maps of the start with a file are not those of the program"
kill -TERM "$running"
for _ in $(seq 1 100); do
  kill -0 "$running" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$running" 2>/dev/null && fail "the start with a file did not end on SIGTERM"
wait "$running" || fail "the start with a file ended with an error"
running=""
echo "1 passed, 0 failed"
