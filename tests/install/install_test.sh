#!/usr/bin/env bash
# The program as a user installs it and uses it: a build made for the local forum, installed or
# carried somewhere, started through xdotool on a virtual desktop, analysing the local forum's
# sample post and saving all its pictures. Each case checks that start-up makes no folder, that
# the pictures land where the README says, and that nothing else appears.
#   install_test.sh <build> <postpics-forum> <CA folder> <port> <case>
# <build> is configured with the default prefix, the forum host 127.0.0.1:<port> and the forum's
# CA in <CA folder>. Cases:
#   other-prefix        installed with --prefix into a scratch prefix: launcher and software-centre
#                       entry validate, the launcher's command resolves on PATH to that copy, which
#                       saves into the pictures folder the desktop names (user-dirs.dirs)
#   configured-prefix   configured for a prefix and installed there: saves into ~/Pictures/postpics
#   portable            the program file copied into a folder of its own: saves beside itself
#   empty-pictures      installed, with XDG_PICTURES_DIR="": saves into ~/Pictures/postpics
#   relative-home       installed, with a relative HOME: says so in a second message box and
#                       saves beside itself
# Stops everything it started.
set -euo pipefail
build=$1
forum_program=$2
ca_folder=$3
port=$4
case=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/script_steps.sh"

# The local forum's sample post: its title names the folder, its pictures are this many and size.
readonly title='【图片】春日花园随拍_摄影吧'
readonly pictures=3
readonly picture_size=2000

scratch=$(mktemp -d /tmp/postpics-install-XXXXXX)
prefix=$scratch/prefix
home=$scratch/home
forum_pid=
configured_prefix=
finish() {
  stop_processes "$forum_pid"
  # The build is shared by every case: it goes back to the default prefix.
  if [ -n "$configured_prefix" ]; then cmake -U CMAKE_INSTALL_PREFIX "$build" >/dev/null; fi
  rm -rf "$scratch"
}
trap finish EXIT

run_logged() {
  local log=$scratch/$1.log
  shift
  "$@" >"$log" 2>&1 || { cat "$log"; fail "$*"; }
}

start_forum() {
  "$forum_program" --port "$port" --ca-dir "$ca_folder" --thread 2871040802 --pictures "$pictures" \
    --picture-size "$picture_size" >"$scratch/forum.log" 2>&1 </dev/null &
  forum_pid=$!
  # It names the sample post once it serves, or ends at once when the port is taken.
  forum_serves() { grep -q '^post ' "$scratch/forum.log" || ! kill -0 "$forum_pid" 2>/dev/null; }
  wait_for 10 forum_serves && grep -q '^post ' "$scratch/forum.log" ||
    { cat "$scratch/forum.log"; fail "the local forum did not start on port $port"; }
}

check_entries() {
  local prefix=$1 desktop metainfo id icon report
  [ -x "$prefix/bin/postpics" ] || fail "no program at bin/postpics"
  desktop=$(echo "$prefix"/share/applications/*.desktop)
  [ -f "$desktop" ] || fail "not one launcher in share/applications: $desktop"
  id=$(basename "$desktop" .desktop)
  metainfo=$prefix/share/metainfo/$id.metainfo.xml
  [ -f "$metainfo" ] || fail "no software-centre entry named $id in share/metainfo"
  grep -q "<id>$id</id>" "$metainfo" || fail "the entry's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the entry does not launch $id.desktop"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon" = "$id" ] || fail "the launcher's icon is '$icon', not $id"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon.svg in hicolor/scalable/apps"
  [ "$(sed -n 's/^Exec=//p' "$desktop")" = postpics ] || fail "the launcher does not start postpics from PATH"

  # Hints count as much as errors: a clean launcher makes the validator silent.
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  # Errors, warnings and infos fail; pedantic notes (an upper-case letter in the id) do not.
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
  if grep -Eq '^[EWI]: ' <<<"$report"; then fail "appstreamcli validate: $report"; fi
}

# What lies in the scratch folder, but for what is hidden: the desktop's caches, the runtime folder.
scratch_listing() { find "$scratch" -name '.*' -prune -o -print | sort; }

# Starts the program from the scratch folder with the scratch home and uses it as a person would.
# Afterwards the scratch folder holds exactly what it held before, plus the picture home (with any
# of its parents that were missing), the post's folder in it and the pictures in that.
save_the_sample_post() {
  local program=$1 boxes=$2 picture_home=$3 before=$scratch/.before expected=$scratch/.expected
  local folder=$picture_home/$title file
  mkdir -p "$scratch/.runtime" && chmod 700 "$scratch/.runtime"
  scratch_listing >"$before"
  (cd "$scratch" && env -u XDG_CONFIG_HOME HOME="${program_home:-$home}" XDG_RUNTIME_DIR="$scratch/.runtime" \
    "$here/../app/with_window_manager.sh" "$here/download_all_in_window.sh" "$program" "$boxes" "$scratch" \
    "$before" "$folder" "$pictures") || fail "using the program did not go through"

  { cat "$before"
    local parent=$picture_home
    while ! grep -qxF "$parent" "$before"; do
      [ "$parent" != / ] || fail "$picture_home is outside the scratch folder"
      echo "$parent"
      parent=$(dirname "$parent")
    done
    echo "$folder"
    find "$folder" -type f
  } | sort -u >"$expected"
  diff "$expected" <(scratch_listing) >&2 || fail "the scratch folder is not as expected (< expected, > found)"
  for file in "$folder"/*; do
    [[ $(basename "$file") =~ ^0[1-3]_[0-9a-f]{40}\.jpg$ ]] || fail "a picture named $(basename "$file")"
    [ "$(stat -c %s "$file")" -eq "$picture_size" ] || fail "$file is not $picture_size bytes"
  done
}

write_user_dirs() {
  mkdir -p "$home/.config"
  echo "XDG_PICTURES_DIR=\"$1\"" >"$home/.config/user-dirs.dirs"
}

mkdir -p "$home"
start_forum
case $case in
  other-prefix)
    run_logged install cmake --install "$build" --prefix "$prefix"
    check_entries "$prefix"
    # The desktop starts the launcher's command from PATH.
    program=$(PATH="$prefix/bin:/usr/bin:/bin" command -v "$(sed -n 's/^Exec=//p' "$prefix"/share/applications/*.desktop)")
    [ "$program" = "$prefix/bin/postpics" ] || fail "the launcher's command is $program on PATH"
    # A Chinese desktop names the pictures folder in its language.
    write_user_dirs '$HOME/图片'
    save_the_sample_post "$program" 1 "$home/图片/postpics"
    ;;
  configured-prefix)
    configured_prefix=$scratch/configured
    run_logged configure cmake -D CMAKE_INSTALL_PREFIX="$configured_prefix" "$build"
    run_logged install cmake --install "$build"
    check_entries "$configured_prefix"
    save_the_sample_post "$configured_prefix/bin/postpics" 1 "$home/Pictures/postpics"
    ;;
  portable)
    mkdir "$scratch/carried"
    cp "$build/src/app/postpics" "$scratch/carried/"
    save_the_sample_post "$scratch/carried/postpics" 1 "$scratch/carried"
    ;;
  empty-pictures)
    run_logged install cmake --install "$build" --prefix "$prefix"
    write_user_dirs ''
    save_the_sample_post "$prefix/bin/postpics" 1 "$home/Pictures/postpics"
    ;;
  relative-home)
    run_logged install cmake --install "$build" --prefix "$prefix"
    # The pictures folder would be home/Pictures under whatever folder the program runs in.
    program_home=home save_the_sample_post "$prefix/bin/postpics" 2 "$prefix/bin"
    ;;
  *) fail "no such case: $case" ;;
esac
echo "passed: $case"
