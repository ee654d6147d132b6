#pragma once
// How long the window went without a turn of its event loop while a command ran: a timer of a
// millisecond fires at every turn that handles timers, in the command's own event passes too.

#include <functional>

namespace postpics::bench {

struct EventLoopGap {
  double largestSeconds = 0;  // the longest stretch without a turn, the command's start and end included
  // Within it, the window's thread was on a CPU for cpuSecondsOfLargest (our own work holding
  // the loop up) and ready to run but waiting for a core for waitSecondsOfLargest (a machine kept
  // busy by others); the rest it slept or waited for the kernel.
  double cpuSecondsOfLargest = 0;
  double waitSecondsOfLargest = 0;
  double atSeconds = 0;  // when that stretch ended, from the command's start
  int turns = 0;
  double commandSeconds = 0;  // how long the command ran
};

// Runs command, which must run on the thread of the QApplication, and watches its turns.
EventLoopGap largestGapWhile(const std::function<void()>& command);

}  // namespace postpics::bench
