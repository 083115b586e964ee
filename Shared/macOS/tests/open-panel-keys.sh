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
source "$(dirname "$0")/x-session.sh"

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
