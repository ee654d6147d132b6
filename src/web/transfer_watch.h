#pragma once
// What a caller can hand a transfer besides its request: a hook that runs while the transfer
// waits, and a sink that takes the body as it arrives instead of holding it in memory.

#include <cstdint>
#include <functional>
#include <string_view>

namespace postpics {

struct TransferProgress {
  std::int64_t received = 0;   // body bytes of the final answer so far
  std::int64_t expected = -1;  // its announced length; -1 while unknown or not announced
  // True while the request waits before its next try after a passing fault; received and
  // expected then tell how far the body had come.
  bool waitingToRetry = false;
};

// Called again and again through the whole transfer (name lookup, connect, TLS, waiting for the
// answer, body), never more than kWhileWaitingPeriod apart. Returning false ends the transfer at
// once; it then counts as failed.
using WhileWaiting = std::function<bool(const TransferProgress&)>;

// Takes each piece of the body in order, from its first byte on: only pieces of a successful
// answer, and only where they provably continue what it holds. Returning false (a write that
// failed) ends the transfer at once; it then counts as failed.
using BodySink = std::function<bool(std::string_view)>;

// Throws away every piece the sink has taken, so the body can start over: a server that ignores
// the request for the rest of a cut body answers with all of it, or one that cannot be resumed
// is asked for all of it again. False when that cannot be done.
using BodyRestart = std::function<bool()>;

}  // namespace postpics
