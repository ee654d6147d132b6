#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
#   ./run.sh          the program, talking to the real forum
#   ./run.sh --demo   offline: a local forum with a sample post on 127.0.0.1, and the program
#                     built to talk to it; the forum stops when the window closes
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

if [ "${1:-}" != "--demo" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSTPICS_TESTS=OFF
  cmake --build build -j "$(nproc)"
  exec build/src/app/postpics
fi

# The demo build has the local forum as its host and trusts the forum's own CA. The sample post
# is the thread the window's address box starts with, so "分析" works right away.
demo_port=18471
demo_build=build-demo
ca_dir="$PWD/$demo_build/forum-ca"
cmake -S . -B "$demo_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSTPICS_TESTS=OFF \
  -DFORUM_HOST="127.0.0.1:$demo_port" -DTRUSTED_CA_FILE="$ca_dir/forum-ca.pem"
cmake --build "$demo_build" -j "$(nproc)" --target postpics postpics-forum

forum_log="$demo_build/forum.log"
"$demo_build/tools/postpics-forum" --port "$demo_port" --ca-dir "$ca_dir" --thread 2871040802 \
  >"$forum_log" 2>&1 </dev/null &
forum_pid=$!
trap 'kill "$forum_pid" 2>/dev/null || true; wait "$forum_pid" 2>/dev/null || true' EXIT

# The forum prints the sample post's address once it serves.
for _ in $(seq 1 100); do
  grep -q '^post ' "$forum_log" && break
  if ! kill -0 "$forum_pid" 2>/dev/null; then
    cat "$forum_log" >&2
    exit 1
  fi
  sleep 0.1
done
echo "Local forum: $(grep '^post ' "$forum_log" | cut -d' ' -f2)"
"$demo_build/src/app/postpics"
