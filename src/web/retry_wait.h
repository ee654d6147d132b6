#pragma once
// The wait between two tries of a request. The caller's hook turns through it just as it does
// through a transfer, so a window stays alive and can end the wait at once.

#include <chrono>

#include "web/transfer_watch.h"
#include "web/wait_clock.h"

namespace postpics {

// Waits for wait, turning whileWaiting (when there is one) with progress marked waitingToRetry,
// at the start and then never more than kWhileWaitingPeriod apart. False when the hook answered
// false: the wait ended there.
bool waitBeforeRetry(std::chrono::milliseconds wait, const WhileWaiting* whileWaiting, TransferProgress progress,
                     const WaitClock& clock = realWaitClock());

}  // namespace postpics
