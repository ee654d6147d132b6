#pragma once
// Moves requests on the thread's connections, side by side, one round at a time: libcurl moves
// every transfer, each try that ended (or that a rule of its watch ends) goes back to its
// request, and a request whose wait is over starts its next try. Between rounds the caller has
// its turn: the window's events, the progress shown, a stop.

#include <span>

#include "web/request_tries.h"

namespace postpics {

class TransferLoop {
 public:
  using Clock = RequestTries::Clock;

  // On the calling thread's connection pool, with the transfer settings in force now.
  TransferLoop();

  // False when libcurl could give the thread no pool: no request can run.
  bool usable() const { return pool_ != nullptr; }
  // The time as the waits go by it.
  Clock::time_point now() const { return settings_.clock.now(); }
  // Starts request's first try; only on a usable loop.
  void start(RequestTries& request);
  // One round over requests (each started on this loop, done or not), then, unless one of them is
  // done, a wait for their sockets or for the earliest next try, never long enough for the
  // caller's turn to come late. The time of the round.
  Clock::time_point round(std::span<RequestTries* const> requests);

 private:
  void handOnEndedTries(std::span<RequestTries* const> requests, Clock::time_point now);
  void waitForWork(std::span<RequestTries* const> requests, Clock::time_point now);

  TransferSettings settings_;
  ConnectionPool* pool_ = nullptr;
};

// Runs request to its end on its own, turning whileWaiting (when there is one) through the whole
// of it, never more than kWhileWaitingPeriod apart and at the start of every wait between tries.
// A hook that answers false ends the request there, as stopped by the caller. The result of its
// last try.
TransferResult runToEnd(RequestTries& request, const WhileWaiting* whileWaiting);

}  // namespace postpics
