/*
 * Makes one process-wide clock on first call: steady_clock time, and sleeps that block the calling
 * thread.
 */
#include "web/wait_clock.h"

#include <thread>

namespace postpics {

const WaitClock& realWaitClock() {
  static const WaitClock clock{[] { return WaitClock::Clock::now(); },
                               [](WaitClock::Clock::duration pause) { std::this_thread::sleep_for(pause); }};
  return clock;
}

}  // namespace postpics
