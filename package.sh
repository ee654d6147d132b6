#!/usr/bin/env bash
# Builds the Debian package postpics_<version>_amd64.deb into package/, from a Release build of
# the program alone in build-package/ (no tests, no tools).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

build=build-package
# Hardened as Debian builds its own packages: fortified calls, a read-only relocation table bound
# at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPOSTPICS_TESTS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j "$(nproc)" --target postpics
# A package of the very files `cmake --install` puts into /usr, and nothing of an earlier run.
rm -rf package
(cd "$build" && cpack -B "$PWD/../package" >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
rm -rf package/_CPack_Packages
ls package/*.deb
