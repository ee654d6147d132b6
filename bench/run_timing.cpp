/*
 * Times one side of a case: prepare, then work between readings of the steady clock and of the
 * calling thread's CPU clock, then check. Cold runs put each run on a fresh thread, and timing two
 * sides alternates which goes first.
 */
#include "bench/run_timing.h"

#include <time.h>

#include <exception>
#include <thread>

namespace postpics::bench {
namespace {

// Nanosecond-exact, where the scheduler's tick accounting of getrusage would blur short runs.
double threadCpuSeconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

}  // namespace

RunTime timedRun(const TimedSide& side) {
  // prepare runs before either clock is read and check after both are, so neither is counted in
  // the times.
  side.prepare();
  const double cpuStart = threadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  side.work();
  RunTime time;
  time.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  time.cpuSeconds = threadCpuSeconds() - cpuStart;
  side.check();
  return time;
}

RunTime timedRunFromCold(const TimedSide& side) {
  RunTime time;
  std::exception_ptr failure;
  std::thread([&] {
    try {
      time = timedRun(side);
    } catch (...) {
      // An exception escaping a thread's function would end the process, so it is kept here and
      // rethrown on the caller's thread after join.
      failure = std::current_exception();
    }
  }).join();
  if (failure) std::rethrow_exception(failure);
  return time;
}

RunTimes timeRuns(int runs, const TimedSide& side) {
  RunTimes times;
  for (int run = 0; run < runs; ++run) times.add(timedRunFromCold(side));
  return times;
}

CaseTimes timeBothSides(int runs, const TimedSide& postpics, const TimedSide& curl) {
  CaseTimes times;
  for (int run = 0; run < runs; ++run) {
    // Even runs time postpics then curl, and odd runs time curl then postpics: run 0 starts with
    // postpics, run 1 with curl.
    if (run % 2 == 0) times.postpics.add(timedRunFromCold(postpics));
    times.curl.add(timedRunFromCold(curl));
    if (run % 2 == 1) times.postpics.add(timedRunFromCold(postpics));
  }
  return times;
}

}  // namespace postpics::bench
