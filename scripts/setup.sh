#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the demo, the benchmarks and the Debian
# package (package.sh, tests/package) need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config git
  qt6-base-dev libgl-dev libxcb1-dev
  libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libjson-c-dev libicu-dev duktape-dev
  qt6-base-private-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  wget curl
  nghttp2-server aria2
  xvfb xauth x11-apps x11-utils openbox imagemagick xdotool
  dbus-bin dbus-daemon
  weston xwayland qt6-wayland libweston-10-dev
  desktop-file-utils appstream
  dpkg-dev file lintian
  fonts-wqy-microhei
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
