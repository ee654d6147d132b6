#pragma once
// Which failed tries of a request are worth another, and how long to wait before it. A passing
// fault (a reset, a cut answer, a busy server) is tried again; a lasting one (a missing page, a
// certificate that fails, a full disk) is not, since another try would only fail the same way.

#include <curl/curl.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>

#include "web/transfer_settings.h"
#include "web/watched_perform.h"

namespace postpics {

// How one try of a request ended, as far as trying again is concerned.
struct TryReport {
  WatchedEnd end = WatchedEnd::NotStarted;
  CURLcode code = CURLE_FAILED_INIT;
  long status = 0;  // the final answer's status; 0 when none came
  // The answer was no continuation of the part asked for (a 206 from elsewhere, a 416): the
  // next try asks for the whole body again.
  bool partMismatch = false;
};

enum class TryVerdict {
  Done,       // an answer to keep: a success, or a status that another try would not change
  TryAgain,   // a passing fault
  Stalled,    // ended by the stall rule: worth one more try, not several
  GiveUp,     // a fault another try would meet again, or the caller stopped
};

TryVerdict judgeTry(const TryReport& report);

// 408, 425, 429, 500, 502, 503 and 504: the server is busy or a gateway lost its way.
bool isPassingStatus(long status);

// The wait a Retry-After value asks for: whole seconds, or an HTTP date compared with now (a
// date already past asks for no wait). None when the value is neither.
std::optional<std::chrono::milliseconds> retryAfterWait(std::string_view value, std::time_t now);

// The wait before try number retry + 1 (retry counts from 1): policy.firstWait grown by
// policy.waitGrowth for each earlier retry, then moved by up to policy.waitSpread of itself
// either way as unitRandom (in [0, 1)) goes from 0 to 1.
std::chrono::milliseconds backoffWait(const RetryPolicy& policy, int retry, double unitRandom);

}  // namespace postpics
