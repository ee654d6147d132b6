#!/usr/bin/env bash
# Uses the program as a person would, on the X display of with_window_manager.sh, through xdotool:
# dismisses its message boxes, presses "分析" for the sample post the address box starts with,
# chooses "下载全部" from the list's menu, then closes the window; the program must end by itself.
#   download_all_in_window.sh <program> <boxes> <watched folder> <listing> <picture folder> <count>
# <boxes> is how many message boxes start-up shows. Before the download, <watched folder> must be
# as <listing> (a file of `find` output taken before the start) says: start-up makes no folder.
# The window is closed once <picture folder> holds <count> pictures; the caller checks them. The
# program runs in the caller's environment.
set -euo pipefail
program=$1
boxes=$2
watched=$3
listing=$4
picture_folder=$5
count=$6
source "$(dirname "$0")/../support/script_steps.sh"

pid=
trap 'stop_processes "$pid"' EXIT

shown_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
a_box_shows() { box=$(xdotool search --onlyvisible --name '^信息：$' 2>/dev/null | head -1) && [ -n "$box" ]; }
box_gone() { ! xdotool search --onlyvisible --name '^信息：$' 2>/dev/null | grep -qx "$box"; }
main_window_found() { main=$(xdotool search --onlyvisible --pid "$pid" --name '^Quorlim_' 2>/dev/null | head -1) && [ -n "$main" ]; }
the_menu_shows() { [ "$(shown_windows)" -ge 2 ]; }
caption_changed() { [ "$(xdotool getwindowname "$main")" != "$first_caption" ]; }
# Hidden folders are the desktop's caches (fonts), not the program's.
folders_now() { find "$watched" -name '.*' -prune -o -print | sort; }
# Pictures are written under hidden names and renamed when whole.
all_saved() { [ "$(find "$picture_folder" -maxdepth 1 -type f ! -name '.*' 2>/dev/null | wc -l)" -eq "$count" ]; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

"$program" &
pid=$!

# Each box is task-modal: the next shows only once the one before is dismissed.
for ((n = 1; n <= boxes; n++)); do
  wait_for 30 a_box_shows || fail "message box $n of $boxes never showed"
  xdotool windowactivate --sync "$box" key Return
  wait_for 30 box_gone || fail "box $n stayed"
done
wait_for 30 main_window_found || fail "no main window"
only_the_main_window_shows() { [ "$(shown_windows)" -eq 1 ]; }
wait_for 30 only_the_main_window_shows || fail "more windows than the main window after $boxes message boxes"
diff <(folders_now) "$listing" >&2 || fail "start-up changed $watched (< now, > before)"

# The button "分析" at its place in the window (603, 344, 60 x 25).
first_caption=$(xdotool getwindowname "$main")
xdotool mousemove --window "$main" 633 356 click 1
wait_for 30 caption_changed || fail "the analysis showed no title"

# The list takes the right click once the listing is over and the controls are free again; a
# click on the locked list does nothing, so it is tried until the menu comes up.
for _ in $(seq 1 30); do
  xdotool mousemove --window "$main" 300 40 click 3
  if wait_for 10 the_menu_shows; then break; fi
done
the_menu_shows || fail "the list's menu never came up"
xdotool key Down Return
wait_for 60 all_saved || fail "$picture_folder does not hold $count pictures: $(ls -A "$picture_folder" 2>&1)"

# Closed as the desktop closes it; the program ends with its window.
xdotool windowactivate --sync "$main" key alt+F4
wait_for 30 program_ended || fail "the program still runs after its window was closed"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
