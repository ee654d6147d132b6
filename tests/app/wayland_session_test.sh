#!/usr/bin/env bash
# The real program on a Wayland desktop: a headless weston of its own, on a socket of its own,
# with our module that closes the windows of a title on SIGUSR1 as a user's click on their close
# button would (headless weston has no seat for a real click).
#   wayland_session_test.sh <program> <close module> native
#       with Qt's Wayland platform (qt6-wayland) the program is a Wayland client: the protocol
#       trace shows its window and the usage message as toplevels with their titles and the
#       launcher's app id, and its window gets drawn
#   wayland_session_test.sh <program> <close module> xwayland <xcb platform plugin>
#       without the Wayland platform (a copy of the program whose Qt finds only xcb) it runs on
#       the compositor's XWayland, where its window and the usage message show
# Either way the usage message is closed first and the program runs on; then the window is
# closed and the program ends with status 0. Ends weston and the program however it goes.
set -euo pipefail
program=$1
close_module=$2
path=$3
source "$(dirname "$0")/../support/script_steps.sh"

scratch=$(mktemp -d /tmp/postpics-wayland-XXXXXX)
weston_pid=
program_pid=
finish() {
  stop_processes "$program_pid" "$weston_pid"
  rm -rf "$scratch"
}
trap finish EXIT

fail_with_logs() {
  for log in "$scratch"/*.log; do
    echo "--- $(basename "$log")" >&2
    tail -n 40 "$log" >&2
  done
  fail "$@"
}

program_runs() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_runs; }
# A window takes a close only once the compositor knows it by its title, and the main window only
# once the usage message's own event loop has returned, a moment after the message went away: the
# close is asked again until the check passes.
#   close_window_until <title start> <check...>
close_window_until() {
  printf '%s' "$1" >"$XDG_RUNTIME_DIR/close-request"
  shift
  for _ in $(seq 1 10); do
    kill -USR1 "$weston_pid"
    if wait_for 3 "$@"; then return 0; fi
  done
  return 1
}

export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=postpics-test
weston_options=(--backend=headless-backend.so --socket="$socket" --no-config --idle-time=0 --modules="$close_module")
[ "$path" = native ] || weston_options+=(--xwayland)
weston "${weston_options[@]}" >"$scratch/weston.log" 2>&1 &
weston_pid=$!
compositor_ready() { [ -S "$XDG_RUNTIME_DIR/$socket" ] && grep -qF "$close_module" "$scratch/weston.log"; }
wait_for 30 compositor_ready || fail_with_logs "weston did not start with the close module"

# A Wayland session as a desktop describes it; no X display of the caller's leaks in.
unset DISPLAY QT_QPA_PLATFORM
export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS=disabled:

case $path in
  native)
    trace=$scratch/wayland-trace.log
    WAYLAND_DEBUG=client "$program" >"$scratch/program.log" 2>"$trace" &
    program_pid=$!
    traced() { grep -qF -- "$1" "$trace"; }
    shown() { traced 'set_title("Quorlim_' && traced 'set_title("信息：")' && traced '.attach(wl_buffer@'; }
    wait_for 30 shown || fail_with_logs "no window and usage message came up on Wayland"
    traced 'set_app_id("io.github.postpics.Postpics")' || fail_with_logs "the window does not name the launcher"
    box=$(sed -n 's/.*-> \(xdg_toplevel@[0-9]*\)\.set_title("信息：").*/\1/p' "$trace" | tail -1)
    box_gone() { traced "-> $box.destroy()"; }
    ;;
  xwayland)
    xcb_plugin=$4
    # As without qt6-wayland: a copy whose Qt looks for platforms only beside it, and finds xcb.
    mkdir -p "$scratch/carried/plugins/platforms"
    cp "$program" "$scratch/carried/postpics"
    ln -s "$xcb_plugin" "$scratch/carried/plugins/platforms/"
    printf '[Paths]\nPlugins=plugins\n' >"$scratch/carried/qt.conf"
    xwayland_named() { grep -q 'listening on display :' "$scratch/weston.log"; }
    wait_for 30 xwayland_named || fail_with_logs "weston started no XWayland"
    export DISPLAY=$(sed -n 's/.*listening on display \(:[0-9]*\).*/\1/p' "$scratch/weston.log")
    "$scratch/carried/postpics" >"$scratch/program.log" 2>&1 &
    program_pid=$!
    window_named() { xdotool search --name "$1" 2>/dev/null | head -1; }
    shown() { [ -n "$(window_named '^Quorlim_')" ] && [ -n "$(window_named '^信息：$')" ]; }
    wait_for 30 shown || fail_with_logs "no window and usage message came up on XWayland"
    box_gone() { [ -z "$(window_named '^信息：$')" ]; }
    ;;
  *) fail "no such path: $path" ;;
esac

close_window_until '信息：' box_gone || fail_with_logs "the usage message stayed"
program_runs || fail_with_logs "the program ended with its usage message"
close_window_until 'Quorlim_' program_ended ||
  fail_with_logs "the program still runs after its window was closed"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail_with_logs "the program ended with status $status"
echo "passed: $path"
