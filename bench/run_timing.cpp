#include "bench/run_timing.h"

namespace postpics::bench {

double secondsOf(const TimedSide& side) {
  const auto start = std::chrono::steady_clock::now();
  side.work();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  side.check();
  return seconds;
}

CaseTimes timeBothSides(int runs, const TimedSide& postpics, const TimedSide& curl) {
  CaseTimes times;
  for (int run = 0; run < runs; ++run) {
    if (run % 2 == 0) times.postpics.push_back(secondsOf(postpics));
    times.curl.push_back(secondsOf(curl));
    if (run % 2 == 1) times.postpics.push_back(secondsOf(postpics));
  }
  return times;
}

}  // namespace postpics::bench
