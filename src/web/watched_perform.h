#pragma once
// The watch over one try of a request while libcurl runs it: the rules that end a transfer
// libcurl would let go on, stalled, dripping, or sent into a kept connection that no longer
// answers.

#include <curl/curl.h>

#include <cstdint>
#include <optional>

#include "web/transfer_settings.h"
#include "web/transfer_watch.h"

namespace postpics {

// What the transfer's callbacks count as bytes arrive; read by the watch between rounds.
struct TransferCounters {
  std::int64_t bytesArrived = 0;  // header and body bytes of every hop
  std::int64_t bodyBytes = 0;     // body bytes of the final answer
  int socketsOpened = 0;          // new connections; none means the request rode a kept one
  // How far the body being kept has come, as the caller's hook sees it: the bytes of the page or
  // picture only, never those of a busy page that is thrown away.
  TransferProgress progress;
};

enum class WatchedEnd {
  NotStarted,            // the handle could not be put on the thread's multi handle
  MultiHandleFailed,     // the multi handle itself failed while driving the transfer
  Finished,              // libcurl ended it; the code says how
  Stalled,               // less than the stall minimum arrived within a stall window
  StoppedByCaller,       // the caller ended it
  KeptConnectionSilent,  // sent over a kept connection that never began to answer
};

struct WatchedResult {
  WatchedEnd end = WatchedEnd::NotStarted;
  CURLcode code = CURLE_FAILED_INIT;
  bool completed() const { return end == WatchedEnd::Finished && code == CURLE_OK; }
};

// The rules over one transfer, asked between rounds with the time of the round.
class TransferWatch {
 public:
  using Clock = WaitClock::Clock;

  // resendable: the request may go out a second time, so a silent kept connection is given up
  // after settings.keptConnectionAnswerSeconds instead of waiting for the stall rule.
  TransferWatch(const TransferSettings& settings, Clock::time_point start, bool resendable);

  // The end a rule puts to the transfer by now; none while it may go on.
  std::optional<WatchedResult> check(CURL* handle, Clock::time_point now, const TransferCounters& counters);

 private:
  bool stalled(Clock::time_point now, std::int64_t bytesArrived);
  bool silent(CURL* handle, Clock::time_point now, const TransferCounters& counters);

  // Less than the minimum within a window is a stall. Windows follow one another from the start,
  // so a transfer that keeps the minimum up never stalls, and one that drips is ended within two
  // windows of its last good one.
  Clock::duration stallWindow_;
  std::int64_t stallMinimum_;
  Clock::time_point windowStart_;
  std::int64_t bytesAtWindowStart_ = 0;

  // A request out on a kept connection with not one byte of answer after the grace time. The
  // request counts as out once libcurl has passed its pre-transfer point.
  Clock::duration grace_;
  bool resendable_;
  bool requestSent_ = false;
  Clock::time_point requestSentAt_;
};

}  // namespace postpics
