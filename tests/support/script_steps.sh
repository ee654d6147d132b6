# Sourced by the test scripts: the steps they all take.

# Ends the script with a message on stderr.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_for <seconds> <check...>: runs the check every tenth of a second until it passes (status 0)
# or the seconds are over (status 1).
wait_for() {
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tenths"); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# stop_processes <pid...>: ends each process that still runs and collects it; empty ids are skipped.
stop_processes() {
  local pid
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
