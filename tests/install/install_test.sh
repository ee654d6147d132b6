#!/usr/bin/env bash
# The program as a user installs it: `cmake --install` of a build tree into a scratch prefix, then
# what the desktop gets and how the installed program starts.
#   install_test.sh <build> entries          the launcher and the software-centre entry pass their
#                                            validators and name the installed program and icon;
#                                            the program starts offscreen, keeps running and, as a
#                                            copy outside the prefix it was built for, works
#                                            beside itself
#   install_test.sh <build> read-only-bin    the installed program on a folder that takes no new
#                                            folders works in the XDG pictures folder, under postpics/
# Exits 77 (skipped) when no read-only folder can be made. Stops everything it started.
set -euo pipefail
build=$1
case=$2

scratch=$(mktemp -d /tmp/postpics-install-XXXXXX)
prefix=$scratch/prefix
home=$scratch/home
program_pid=
read_only_mount=
finish() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "$read_only_mount" ]; then umount "$read_only_mount" || true; fi
  rm -rf "$scratch"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

install_into_scratch() {
  cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "cmake --install into $prefix"; }
}

check_entries() {
  local desktop metainfo id icon report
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
  grep -qx 'Exec=/.*/bin/postpics' "$desktop" || fail "the launcher does not start a bin/postpics"

  # Hints count as much as errors: a clean launcher makes the validator silent.
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  # Errors, warnings and infos fail; pedantic notes (an upper-case letter in the id) do not.
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
  if grep -Eq '^[EWI]: ' <<<"$report"; then fail "appstreamcli validate: $report"; fi
}

# Starts the installed program offscreen from the scratch folder, with a home of its own, and
# waits until start-up has entered the folder it saves into (its current directory); that must
# be the expected one, and the program must still run once its window is up.
start_installed_program() {
  local expected_folder=$1 folder=$scratch
  mkdir -p "$scratch/runtime" && chmod 700 "$scratch/runtime"
  (cd "$scratch" && exec env -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" \
    QT_QPA_PLATFORM=offscreen "$prefix/bin/postpics") >"$scratch/program.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 1 300); do
    folder=$(readlink "/proc/$program_pid/cwd" 2>/dev/null) || break
    [ "$folder" = "$scratch" ] || break
    sleep 0.1
  done
  [ "$folder" = "$expected_folder" ] ||
    { cat "$scratch/program.log"; fail "the program works in '$folder', not in $expected_folder"; }
  sleep 2
  kill -0 "$program_pid" 2>/dev/null || { cat "$scratch/program.log"; fail "the program ended on its own"; }
  if grep -Eq 'AddressSanitizer|runtime error|error while loading|Could not load the Qt platform|Segmentation' \
    "$scratch/program.log"; then
    cat "$scratch/program.log"
    fail "the program reported a failure"
  fi
}

install_into_scratch
case $case in
  entries)
    check_entries
    start_installed_program "$prefix/bin"
    [ ! -e "$home/Pictures" ] || fail "a copy outside the built-for prefix made a pictures folder"
    [ "$(ls -A "$prefix/bin")" = postpics ] || fail "start-up left something in bin: $(ls -A "$prefix/bin")"
    ;;
  read-only-bin)
    if ! mount --bind "$prefix/bin" "$prefix/bin" 2>"$scratch/mount.log"; then
      echo "skipped: no read-only folder to try: $(cat "$scratch/mount.log")"
      exit 77
    fi
    read_only_mount=$prefix/bin
    mount -o remount,bind,ro "$prefix/bin" || fail "cannot make the bin folder read-only"
    mkdir -p "$home/.config"
    # A Chinese desktop names the pictures folder in its language.
    echo 'XDG_PICTURES_DIR="$HOME/图片"' >"$home/.config/user-dirs.dirs"
    start_installed_program "$home/图片/postpics"
    ;;
  *) fail "no such case: $case" ;;
esac
echo "passed: $case"
