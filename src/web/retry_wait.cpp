#include "web/retry_wait.h"

#include <algorithm>
#include <thread>

#include "web/watched_perform.h"

namespace postpics {

const WaitClock& realWaitClock() {
  static const WaitClock clock{[] { return WaitClock::Clock::now(); },
                               [](WaitClock::Clock::duration pause) { std::this_thread::sleep_for(pause); }};
  return clock;
}

bool waitBeforeRetry(std::chrono::milliseconds wait, const WhileWaiting* whileWaiting, TransferProgress progress,
                     const WaitClock& clock) {
  progress.waitingToRetry = true;
  const WaitClock::Clock::time_point until = clock.now() + wait;
  for (;;) {
    if (whileWaiting != nullptr && *whileWaiting && !(*whileWaiting)(progress)) return false;
    const WaitClock::Clock::duration left = until - clock.now();
    if (left <= WaitClock::Clock::duration::zero()) return true;
    clock.sleep(std::min<WaitClock::Clock::duration>(left, kWhileWaitingPeriod));
  }
}

}  // namespace postpics
