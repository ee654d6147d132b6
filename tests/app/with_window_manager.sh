#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, under openbox as the window manager, the way a
# desktop runs the program; ends the command after two minutes at most, then stops openbox and the
# display. Xvfb picks a free display number itself, so runs side by side never meet.
# Usage: with_window_manager.sh <command> [arguments...]   (the command sees QT_QPA_PLATFORM=xcb)
set -euo pipefail

scratch=$(mktemp -d /tmp/postpics-x-XXXXXX)
xvfb_pid=
wm_pid=
finish() {
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap finish EXIT

fail() {
  echo "with_window_manager.sh: $*" >&2
  cat "$scratch"/*.log >&2 || true
  exit 1
}

# Waits up to ten seconds for a check to pass.
wait_for() {
  for _ in $(seq 1 100); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

display_named() { [ -s "$scratch/display" ]; }
display_answers() { xprop -root >/dev/null 2>&1; }
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Two X servers looking for a free display at the same moment can both settle on one and leave it
# to neither (a parallel test run starts several): the starts take turns, each until its display
# answers. The lock is held on descriptor 9, which the server must not inherit, or it would hold
# the lock for its whole life.
exec 9>/tmp/postpics-x-display-start.lock
flock -w 120 9 || fail "another display start held the lock for two minutes"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" 9>&- &
xvfb_pid=$!
wait_for display_named || fail "Xvfb named no display"
export DISPLAY=":$(cat "$scratch/display")"
wait_for display_answers || fail "Xvfb does not answer on $DISPLAY"
exec 9>&-

# openbox keeps its caches in a home of its own; it names itself on the root window once it
# manages the screen.
HOME="$scratch" openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wait_for window_manager_running || fail "openbox did not take the display"

# The session has no message bus, and says so: otherwise libdbus, asked by Qt for one, tries to
# start it through the X display, fails, and leaves an allocation LeakSanitizer reports.
DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb timeout --kill-after=5 120 "$@"
