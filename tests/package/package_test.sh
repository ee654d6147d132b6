#!/usr/bin/env bash
# The Debian package as a user gets it: package.sh builds it, lintian finds no error in it,
# apt-get installs it with what it depends on, it puts exactly its files in place (the program,
# the launcher and icon of the menu, the software-centre entry, the manual page, the copyright
# and changes), the installed program starts, and apt-get remove leaves none of its files.
# Needs root (apt-get); CI runs it after ./test.sh. Usage: tests/package/package_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/script_steps.sh

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -q "$@"; }

version=$(sed -n 's/^project(postpics VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
id=io.github.postpics.Postpics

scratch=$(mktemp -d /tmp/postpics-package-XXXXXX)
finish() {
  rm -rf "$scratch"
}
trap finish EXIT

./package.sh
deb=package/postpics_${version}_amd64.deb
[ "$(ls package)" = "$(basename "$deb")" ] || fail "package/ holds $(ls package), not $(basename "$deb") alone"

# Depends are what the program links, as dpkg-shlibdeps reads them; Wayland is recommended.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libcurl4 libicu libjson-c libduktape; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || fail "Recommends is not qt6-wayland"

echo "lintian $deb:"
lintian --fail-on error "$deb" || fail "lintian reports errors"

if dpkg-query -W -f='${Status}' postpics 2>/dev/null | grep -q installed; then
  fail "postpics is installed already; remove it before this test"
fi
apt install "./$deb"

expected="/usr/bin/postpics
/usr/share/applications/$id.desktop
/usr/share/doc/postpics/changelog.gz
/usr/share/doc/postpics/copyright
/usr/share/icons/hicolor/scalable/apps/$id.svg
/usr/share/man/man1/postpics.1.gz
/usr/share/metainfo/$id.metainfo.xml"
installed=$(dpkg -L postpics)
files=$(while read -r path; do [ -d "$path" ] || echo "$path"; done <<<"$installed" | sort)
[ "$files" = "$expected" ] || fail "the package installed other files:$(diff <(echo "$expected") <(echo "$files"))"

# In the menu: a valid launcher whose command the desktop finds on PATH, and its icon where the
# icon theme looks.
desktop-file-validate "/usr/share/applications/$id.desktop" || fail "the launcher does not validate"
[ "$(command -v "$(sed -n 's/^Exec=//p' "/usr/share/applications/$id.desktop")")" = /usr/bin/postpics ] ||
  fail "the launcher's command is not /usr/bin/postpics on PATH"
[ "$(sed -n 's/^Icon=//p' "/usr/share/applications/$id.desktop")" = "$id" ] || fail "the launcher names another icon"
appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml" >/dev/null || fail "the metainfo does not validate"
grep -q "<release version=\"$version\"" "/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo lacks release $version"
zgrep -q '^License: MIT' /usr/share/doc/postpics/copyright || fail "the copyright file does not say MIT"

# The installed program starts: its window and its usage message come up on a desktop (a virtual
# X display under a window manager). Start-up makes no folder in the home; hidden ones are the
# desktop's caches (fonts), not the program's.
mkdir -p "$scratch/home" "$scratch/runtime" && chmod 700 "$scratch/runtime"
env HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" tests/app/with_window_manager.sh \
  tests/package/shows_its_window.sh /usr/bin/postpics "$scratch/program.log" ||
  fail "the installed program did not start"
made=$(find "$scratch/home" -mindepth 1 -name '.*' -prune -o -print)
[ -z "$made" ] || fail "start-up made $made in the home"

apt remove postpics
! dpkg-query -W -f='${Status}' postpics 2>/dev/null | grep -q 'ok installed' || fail "postpics is still installed"
while read -r path; do
  case $path in
    # Folders other packages share stay; the package's own go.
    /usr/share/doc/postpics) [ ! -e "$path" ] || fail "$path is left" ;;
    *) [ -d "$path" ] || [ ! -e "$path" ] || fail "$path is left" ;;
  esac
done <<<"$installed"
echo "The package passed."
