#include "bench/run_timing.h"

#include <sys/resource.h>

namespace postpics::bench {
namespace {

double threadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void record(const TimedSide& side, std::vector<double>& wall, std::vector<double>& cpu) {
  const RunTime time = timedRun(side);
  wall.push_back(time.wallSeconds);
  cpu.push_back(time.cpuSeconds);
}

}  // namespace

RunTime timedRun(const TimedSide& side) {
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

CaseTimes timeBothSides(int runs, const TimedSide& postpics, const TimedSide& curl) {
  CaseTimes times;
  for (int run = 0; run < runs; ++run) {
    if (run % 2 == 0) record(postpics, times.postpics, times.postpicsCpu);
    record(curl, times.curl, times.curlCpu);
    if (run % 2 == 1) record(postpics, times.postpics, times.postpicsCpu);
  }
  return times;
}

}  // namespace postpics::bench
