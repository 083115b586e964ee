# The set-up the tests of the real program's keys share, sourced after
# `set -euo pipefail` with the program as $1: a home of its own, Xvfb and
# openbox on a display of their own, fail and within. Without one of the
# tools ($tools names more) the test is skipped (code 77), and fails where
# CI is set.
program="$(readlink -f "$1")"
for tool in Xvfb openbox xdotool ${tools:-}; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (scripts/packages.txt)" >&2
    [ -n "${CI:-}" ] && exit 1
    exit 77
  fi
done
home="$(mktemp -d)"
pids=()
# The program saves its state as it quits on the signal: its home goes once
# it and the display are gone. Under `set -e` a failing step here would be
# the test's outcome.
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait || true
  rm -rf "$home" || true
}
trap finish EXIT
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
