#!/usr/bin/env bash
# Starts the program on a virtual X display, waits until the screen shows its window with the
# usage message over it, saves a screenshot of the whole screen and ends the program. Fails when
# the program is gone before the screenshot (it crashed or quit on its own).
# Usage: screenshot_of_start.sh <program> <png>
set -euo pipefail
program=$1
shot=$2

# On a display of its own, under a window manager as on a desktop. The display is the one the
# X server picks itself (with_window_manager.sh): xvfb-run -a guesses a free number, and two
# displays started side by side by a parallel test run could take the same one.
if [ -z "${INSIDE_X_DISPLAY:-}" ]; then
  INSIDE_X_DISPLAY=1 exec "$(dirname "$0")/with_window_manager.sh" "$0" "$@"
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
