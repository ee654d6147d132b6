#include "bench/event_loop_turns.h"

#include <QTimer>

#include <chrono>
#include <fstream>

namespace postpics::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Due at every turn a millisecond after the last one. A timer of no interval would be one Qt's
// GLib event loop runs at idle priority only, skipped in passes that have other events to handle.
constexpr std::chrono::milliseconds kTurnTimer{1};

double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// What the scheduler has counted for the calling thread: time on a CPU, and time runnable but
// waiting for one. Zero when the kernel keeps no such count.
struct ThreadSchedule {
  double cpuSeconds = 0;
  double waitSeconds = 0;
};

ThreadSchedule threadSchedule() {
  std::ifstream schedstat("/proc/thread-self/schedstat");
  double cpuNanoseconds = 0;
  double waitNanoseconds = 0;
  schedstat >> cpuNanoseconds >> waitNanoseconds;
  return {cpuNanoseconds / 1e9, waitNanoseconds / 1e9};
}

}  // namespace

EventLoopGap largestGapWhile(const std::function<void()>& command) {
  EventLoopGap gap;
  const Clock::time_point start = Clock::now();
  Clock::time_point lastTurn = start;
  ThreadSchedule lastTurnSchedule = threadSchedule();
  const auto turn = [&] {
    const Clock::time_point now = Clock::now();
    const ThreadSchedule schedule = threadSchedule();
    if (secondsBetween(lastTurn, now) > gap.largestSeconds) {
      gap.largestSeconds = secondsBetween(lastTurn, now);
      gap.cpuSecondsOfLargest = schedule.cpuSeconds - lastTurnSchedule.cpuSeconds;
      gap.waitSecondsOfLargest = schedule.waitSeconds - lastTurnSchedule.waitSeconds;
      gap.atSeconds = secondsBetween(start, now);
    }
    lastTurn = now;
    lastTurnSchedule = schedule;
  };
  QTimer everyTurn;
  everyTurn.setTimerType(Qt::PreciseTimer);
  everyTurn.setInterval(kTurnTimer);
  QObject::connect(&everyTurn, &QTimer::timeout, [&] {
    ++gap.turns;
    turn();
  });
  everyTurn.start();
  command();
  everyTurn.stop();
  turn();
  gap.commandSeconds = secondsBetween(start, lastTurn);
  return gap;
}

}  // namespace postpics::bench
