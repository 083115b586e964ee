#!/usr/bin/env bash
# The real program on an X display of its own with a window manager, driven
# by keys as a user types: a-z typed at 20 ms steps as the Connections
# window comes up over an empty window must all be in its search, once each
# and in order, which Ctrl+A and Ctrl+C copy for the test to read. Two starts
# of that window: a start restoring one empty window (typed the moment the
# program has the keyboard), and Ctrl+N in the running program (typed right
# after it).
#   sheet-keys.sh path/to/morrow-bench
# Without Xvfb, openbox, xdotool or xclip the test is skipped (code 77), and
# fails where CI is set.
set -euo pipefail
tools=xclip
source "$(dirname "$0")/x-session.sh"

alphabet=abcdefghijklmnopqrstuvwxyz
# What a quit leaves of a window with no tab and no connection.
recovery="$home/.local/share/com.morrow.bench/Recovery"
mkdir -p -m 0700 "$recovery"
(umask 077 && printf '{"Windows":[{"RestorableTabIdentifiers":[]}]}\n' >"$recovery/AppRecovery.json")

search() {
  timeout 5 xclip -o -selection clipboard 2>/dev/null || true
}

# Copies the search field; true once it holds the alphabet. A copy asked for
# before the last typed key is in is asked again.
searched() {
  xdotool key ctrl+a ctrl+c
  [ "$(search)" = "$alphabet" ]
}

# Types the alphabet at once and waits until it is in the Connections
# window's search; $1 names the start.
typed_into_search() {
  xdotool type --delay 20 "$alphabet"
  within 60 searched || fail "$1: the Connections window's search holds \"$(search)\", not \"$alphabet\""
}

(cd "$home" && exec "$program" >"$home/program.out" 2>"$home/program.err") &
pids+=($!)
# The window system may hand the keyboard to the empty window before its
# sheet.
within 60 sh -c 'xdotool getwindowfocus getwindowname | grep -Eq "^(Morrow Bench|Connections)"' \
  || fail "no window of the program got the keyboard at the start"
typed_into_search "a start restoring an empty window"

xdotool key Escape
within 30 sh -c '! xdotool search --onlyvisible --name "^Connections"' || fail "Escape did not close the Connections window"
xdotool key ctrl+n
typed_into_search "Ctrl+N"
echo "every key typed as the Connections window came up reached its search (2 starts)"
