#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSTPICS_TESTS=OFF
cmake --build build -j "$(nproc)"
if [ ! -x build/src/app/postpics ]; then
  echo "The window is not built yet: nothing to start." >&2
  exit 1
fi
exec build/src/app/postpics
