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
  // How far the body being kept has come, as the caller's hook sees it: the bytes of the page or
  // picture only, never those of a busy page that is thrown away.
  TransferProgress progress;
};

enum class WatchedEnd {
  NotStarted,            // the handle could not be put on the thread's multi handle
  MultiHandleFailed,     // the multi handle itself failed while driving the transfer
  Finished,              // libcurl ended it; the code says how
  Stalled,               // less than the stall minimum arrived within a stall window
  StoppedByCaller,       // the hook answered false
  KeptConnectionSilent,  // sent over a kept connection that never began to answer
};

struct WatchedResult {
  WatchedEnd end = WatchedEnd::NotStarted;
  CURLcode code = CURLE_FAILED_INIT;
  bool completed() const { return end == WatchedEnd::Finished && code == CURLE_OK; }
};

// resendable: the request may go out a second time, so a silent kept connection is given up
// after settings.keptConnectionAnswerSeconds instead of waiting for the stall rule. Every time
// the watch goes by is read from settings.clock.
WatchedResult performWatched(CURLM* multi, CURL* handle, const TransferCounters& counters,
                             const WhileWaiting* whileWaiting, const TransferSettings& settings, bool resendable);

}  // namespace postpics
