#pragma once
// Wall-clock and CPU timing of whole runs, and the median that the report gives of them.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace postpics::bench {

// The middle value; the mean of the two middle ones for an even count. 0 for none.
inline double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const std::size_t middle = samples.size() / 2;
  return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// One side of a case. Only work is timed: prepare sets the scene before the clock starts, and
// check throws when the run did not do the whole job, which would make its time meaningless.
struct TimedSide {
  std::function<void()> work;
  // Second, so that a side given as {work, check} keeps its check.
  std::function<void()> check = [] {};
  std::function<void()> prepare = [] {};
};

struct RunTime {
  double wallSeconds = 0;
  // CPU time of the calling thread alone: the side's own work, without the local forum's threads
  // and without the waits. Steadier than wall time on a machine others keep busy.
  double cpuSeconds = 0;
};

// The runs of one side, in the order they were taken.
struct RunTimes {
  std::vector<double> wall;
  std::vector<double> cpu;
  void add(const RunTime& time) {
    wall.push_back(time.wallSeconds);
    cpu.push_back(time.cpuSeconds);
  }
};

// One run of a side on the calling thread (the window's, for a side that works on it), checked
// afterwards.
RunTime timedRun(const TimedSide& side);
inline double secondsOf(const TimedSide& side) { return timedRun(side).wallSeconds; }

// The same on a thread of its own, which ends with the run. The program keeps connections per
// thread, so every run starts as the first command after a long pause would: with no connection
// left from the run before, as curl's one call starts too. Exceptions come through to the caller.
RunTime timedRunFromCold(const TimedSide& side);
// runs runs of one side alone, each from cold, for a figure beside a comparison.
RunTimes timeRuns(int runs, const TimedSide& side);

// The times of one case: postpics, and plain curl doing the same requests.
struct CaseTimes {
  RunTimes postpics;
  RunTimes curl;
};

// Runs both sides runs times, each run from cold, taking turns at going first, so a machine that
// gets busier or quieter during the case weighs on both alike.
CaseTimes timeBothSides(int runs, const TimedSide& postpics, const TimedSide& curl);

}  // namespace postpics::bench
