/*
 * Ends a try that libcurl would let run on: check asks the stall rule first, then the silent
 * kept-connection rule, and each gives its own end and curl code.
 */
#include "web/watched_perform.h"

namespace postpics {

TransferWatch::TransferWatch(const TransferSettings& settings, Clock::time_point start, bool resendable)
    : stallWindow_(std::chrono::seconds(settings.stallWindowSeconds)),
      stallMinimum_(settings.stallMinimumBytes),
      windowStart_(start),
      grace_(std::chrono::seconds(settings.keptConnectionAnswerSeconds)),
      resendable_(resendable) {}

std::optional<WatchedResult> TransferWatch::check(CURL* handle, Clock::time_point now,
                                                  const TransferCounters& counters) {
  if (stalled(now, counters.bytesArrived)) return WatchedResult{WatchedEnd::Stalled, CURLE_OPERATION_TIMEDOUT};
  if (silent(handle, now, counters)) return WatchedResult{WatchedEnd::KeptConnectionSilent, CURLE_GOT_NOTHING};
  return std::nullopt;
}

bool TransferWatch::stalled(Clock::time_point now, std::int64_t bytesArrived) {
  // Example with 60 s and 1024 bytes: at 60 s, 800 bytes since the window began is a stall; 5000
  // opens a new window from now, counting from 5000.
  if (now - windowStart_ < stallWindow_) return false;
  if (bytesArrived - bytesAtWindowStart_ < stallMinimum_) return true;
  windowStart_ = now;
  bytesAtWindowStart_ = bytesArrived;
  return false;
}

bool TransferWatch::silent(CURL* handle, Clock::time_point now, const TransferCounters& counters) {
  // A new socket or any arrived byte rules this out for the rest of the try.
  if (!resendable_ || counters.socketsOpened > 0 || counters.bytesArrived > 0) return false;
  if (!requestSent_) {
    curl_off_t pretransfer = 0;
    if (curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) != CURLE_OK || pretransfer <= 0) {
      return false;
    }
    requestSent_ = true;
    // Time runs from the first round that sees the request out, not from the moment libcurl sent
    // it.
    requestSentAt_ = now;
  }
  return now - requestSentAt_ >= grace_;
}

}  // namespace postpics
