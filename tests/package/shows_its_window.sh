#!/usr/bin/env bash
# Starts a program on the X display it is given (with_window_manager.sh) and waits until its main
# window and its usage message are up: the proof that it started, not just that it runs. It must
# still run then, waiting in that message; it is ended on the way out.
#   shows_its_window.sh <program> <log file>
set -euo pipefail
program=$1
log=$2
source "$(dirname "$0")/../support/script_steps.sh"

"$program" >"$log" 2>&1 &
pid=$!
trap 'stop_processes "$pid"' EXIT

window_shows() { [ -n "$(xdotool search --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -1)" ]; }
shown() { window_shows '^Quorlim_' && window_shows '^信息：$'; }
wait_for 30 shown || { cat "$log" >&2; fail "no window and usage message came up"; }
kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the program ended with its usage message up"; }
