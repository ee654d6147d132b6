#!/usr/bin/env bash
# Configures and builds the program alone for the install tests.
#   build_for_local_forum.sh <source> <build> <cmake -D options...>
set -euo pipefail
source=$1
build=$2
shift 2
cmake -S "$source" -B "$build" -DPOSTPICS_TESTS=OFF -U CMAKE_INSTALL_PREFIX "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" --target postpics
