#pragma once
// Runs one prepared easy handle to its end on the thread's multi handle, turning the caller's
// hook while it waits and ending the transfers that must not go on: stalled, dripping, or sent
// into a kept connection that no longer answers.

#include <curl/curl.h>

#include <cstdint>

#include "text/while_waiting_period.h"
#include "web/transfer_settings.h"
#include "web/transfer_watch.h"

namespace postpics {

// What the transfer's callbacks count as bytes arrive; read by the watch between waits.
struct TransferCounters {
  std::int64_t bytesArrived = 0;  // header and body bytes of every hop
  std::int64_t bodyBytes = 0;     // body bytes of the final answer
  int socketsOpened = 0;          // new connections; none means the request rode a kept one
};

enum class WatchedEnd {
  Finished,              // libcurl ended it; the code says how
  Stalled,               // less than the stall minimum arrived within a stall window
  StoppedByCaller,       // the hook answered false
  KeptConnectionSilent,  // sent over a kept connection that never began to answer
};

struct WatchedResult {
  WatchedEnd end = WatchedEnd::Finished;
  CURLcode code = CURLE_OK;
  bool completed() const { return end == WatchedEnd::Finished && code == CURLE_OK; }
};

// resendable: the request may go out a second time, so a silent kept connection is given up
// after settings.keptConnectionAnswerSeconds instead of waiting for the stall rule.
WatchedResult performWatched(CURLM* multi, CURL* handle, const TransferCounters& counters,
                             const WhileWaiting* whileWaiting, const TransferSettings& settings, bool resendable);

}  // namespace postpics
