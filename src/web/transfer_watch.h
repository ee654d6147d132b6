#pragma once
// What a caller can hand a transfer besides its request: a hook that runs while the transfer
// waits, and a sink that takes the body as it arrives instead of holding it in memory.

#include <cstddef>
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

// What a caller makes of the first bytes of a successful answer's body, looked at before any of
// them reach the sink: a body may say it is no answer to the request (an error page sent with
// 200) long before its end.
enum class BodyStart {
  Take,      // the body is what was asked for: it goes on to the sink
  Refuse,    // it is not: the try fails as a busy answer does, and the rest of it is not read
  NeedMore,  // too few bytes yet to tell
};

// The most of a body's start a check is shown: a check still unsure after this many bytes takes
// the body.
inline constexpr std::size_t kLongestBodyStart = 1024;

// contentType is the answer's Content-Type value ("" when it has none), firstBytes the body so far
// (at most kLongestBodyStart of it), whole says the body ends there.
using BodyStartCheck = std::function<BodyStart(std::string_view contentType, std::string_view firstBytes, bool whole)>;

// Throws away every piece the sink has taken, so the body can start over: a server that ignores
// the request for the rest of a cut body answers with all of it, or one that cannot be resumed
// is asked for all of it again. False when that cannot be done.
using BodyRestart = std::function<bool()>;

}  // namespace postpics
