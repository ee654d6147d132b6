#pragma once
// The wait between two tries of a request. The caller's hook turns through it just as it does
// through a transfer, so a window stays alive and can end the wait at once.

#include <chrono>
#include <functional>

#include "web/transfer_watch.h"

namespace postpics {

// What a wait reads the time from and sleeps on; tests hand in a clock of their own.
struct WaitClock {
  using Clock = std::chrono::steady_clock;
  std::function<Clock::time_point()> now;
  std::function<void(Clock::duration)> sleep;
};

// The steady clock and the thread's own sleep.
const WaitClock& realWaitClock();

// Waits for wait, turning whileWaiting (when there is one) with progress marked waitingToRetry,
// at the start and then never more than kWhileWaitingPeriod apart. False when the hook answered
// false: the wait ended there.
bool waitBeforeRetry(std::chrono::milliseconds wait, const WhileWaiting* whileWaiting, TransferProgress progress,
                     const WaitClock& clock = realWaitClock());

}  // namespace postpics
