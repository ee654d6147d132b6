#!/usr/bin/env bash
# Starts the program on a virtual X display, waits until the screen shows its window with the
# usage message over it, saves a screenshot of the whole screen and ends the program. Fails when
# the program is gone before the screenshot (it crashed or quit on its own).
# Usage: screenshot_of_start.sh <program> <png>
set -euo pipefail
program=$1
shot=$2

if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

# The test runner asks Qt for the offscreen platform; this run draws on the X display.
unset QT_QPA_PLATFORM
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# A blank screen has one colour; the window and the box with their text bring hundreds.
for _ in $(seq 1 60); do
  sleep 0.5
  import -window root "$shot"
  if [ "$(identify -format %k "$shot")" -gt 64 ]; then
    break
  fi
done
kill -0 "$pid"
