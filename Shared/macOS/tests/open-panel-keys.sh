#!/usr/bin/env bash
# The real program on an X display of its own with a window manager (Xvfb and
# openbox), driven by keys as a user types: each Open panel is answered with
# a script's name and Return, then a-z follow at 20 ms steps. Every letter
# must land at the head of the opened script, which Ctrl+S writes back:
# two-line and 3 MB scripts, and one already open (its tab brought forward).
#   open-panel-keys.sh path/to/morrow-bench
# Without Xvfb, openbox or xdotool the test is skipped (code 77), and fails
# where CI is set.
set -euo pipefail
program="$(readlink -f "$1")"
for tool in Xvfb openbox xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (scripts/packages.txt)" >&2
    [ -n "${CI:-}" ] && exit 1
    exit 77
  fi
done
home="$(mktemp -d)"
pids=()
# The folder goes once the programs have ended: one still ending writes its
# recovery copies into it while rm empties it.
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
      for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done; rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$home/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
logs="$home/.local/state/com.morrow.bench/Logs"

fail() {
  echo "FAILED: $*" >&2
  for file in "$logs"/*.log "$home"/*.err; do
    [ -f "$file" ] && { echo "--- $file" >&2; tail -n 200 "$file" >&2; }
  done
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local seconds="$1"
  shift
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$home/xvfb.err" 2>&1 &
pids+=($!)
read -r -t 30 number <&3 || fail "Xvfb did not start"
export DISPLAY=":$number"
openbox >"$home/openbox.err" 2>&1 &
pids+=($!)
within 30 xdotool search --class . || fail "the window manager did not start"

alphabet=abcdefghijklmnopqrstuvwxyz
first="$home/first.sql"
printf 'SELECT 0;\n' >"$first"
names=()
for index in 1 2 3 4 5 6; do
  printf -- '-- script %s\nSELECT %s;\n' "$index" "$index" >"$home/open$index.sql"
  names+=("open$index.sql")
done
for index in 7 8; do
  { printf -- '-- script %s\n' "$index"; for _ in $(seq 1 30000); do printf 'SELECT %0100d;\n' 0; done; } >"$home/open$index.sql"
  names+=("open$index.sql")
done
# The first script again: its tab is there already.
names+=("open1.sql")

(cd "$home" && exec "$program" "$first" >"$home/program.out" 2>"$home/program.err") &
pids+=($!)
# Titles are matched on their ASCII head: xdotool's patterns read bytes.
within 60 xdotool search --onlyvisible --name '^first\.sql' || fail "the main window did not show"

declare -A expected
for name in "${names[@]}"; do
  file="$home/$name"
  before="$(head -n 1 "$file")"
  expected[$name]="$alphabet${expected[$name]:-$before}"
  xdotool key ctrl+o
  within 30 xdotool search --onlyvisible --name '^Open' || fail "no Open panel for $name"
  # The field has the keyboard once the panel is active.
  within 30 sh -c 'xdotool getactivewindow getwindowname | grep -q "^Open "' || fail "the Open panel is not active"
  xdotool type --delay 20 "$file"
  xdotool key Return
  xdotool type --delay 20 "$alphabet"
  within 30 sh -c "xdotool getactivewindow getwindowname | grep -Fq '$name * '" \
    || fail "$name was not opened and edited: $(xdotool getactivewindow getwindowname)"
  # Saved once every key typed is in the text: a save asked for sooner is asked again.
  saved=0
  for _ in 1 2 3 4 5 6; do
    xdotool key ctrl+s
    if within 5 sh -c "[ \"\$(head -n 1 '$file')\" = '${expected[$name]}' ]"; then
      saved=1
      break
    fi
  done
  [ "$saved" = 1 ] || fail "$name begins with \"$(head -n 1 "$file" | cut -c 1-80)\", not \"${expected[$name]}\""
done
echo "every key typed after the Open panel's Return reached the opened script (${#names[@]} opens)"
