/*
 * Sleeps out the wait between tries in slices of at most kWhileWaitingPeriod, asking the hook
 * before each slice, so even a zero wait turns it once.
 */
#include "web/retry_wait.h"

#include <algorithm>

#include "web/watched_perform.h"

namespace postpics {

bool waitBeforeRetry(std::chrono::milliseconds wait, const WhileWaiting* whileWaiting, TransferProgress progress,
                     const WaitClock& clock) {
  progress.waitingToRetry = true;
  // Fixed once, so time spent inside the hook counts toward the wait.
  const WaitClock::Clock::time_point until = clock.now() + wait;
  for (;;) {
    if (whileWaiting != nullptr && *whileWaiting && !(*whileWaiting)(progress)) return false;
    const WaitClock::Clock::duration left = until - clock.now();
    if (left <= WaitClock::Clock::duration::zero()) return true;
    clock.sleep(std::min<WaitClock::Clock::duration>(left, kWhileWaitingPeriod));
  }
}

}  // namespace postpics
