#pragma once
// What the waits of a transfer read the time from and sleep on: the watch over a transfer and
// the wait between two tries. Tests hand in a clock of their own, so that how often a hook turns
// can be counted against the time that passed, not against how fast the machine runs.

#include <chrono>
#include <functional>

namespace postpics {

struct WaitClock {
  using Clock = std::chrono::steady_clock;
  std::function<Clock::time_point()> now;
  std::function<void(Clock::duration)> sleep;
};

// The steady clock and the thread's own sleep.
const WaitClock& realWaitClock();

}  // namespace postpics
