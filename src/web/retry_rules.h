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
  // The final answer's status, read as soon as its status line came, whether or not the rest of
  // the answer followed; 0 when none came.
  long status = 0;
  // A TLS handshake that failed (CURLE_SSL_CONNECT_ERROR) did so because the connection broke
  // under it, by a reset or an end of stream; otherwise the two sides could not agree at all.
  bool handshakeCut = false;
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

// The wait a Retry-After value asks for: whole seconds, or an HTTP date measured from answerDate,
// the moment the answer was made (a date already past asks for no wait). None when the value is
// neither, or too large to be read: a server that cannot say when is taken as "not soon".
std::optional<std::chrono::milliseconds> retryAfterWait(std::string_view value, std::time_t answerDate);

// Whether curl's message for a failed TLS handshake says the connection broke under it: a reset,
// or an end of stream before the handshake was done.
bool isCutHandshakeMessage(std::string_view message);

// The wait before try number retry + 1 (retry counts from 1): policy.firstWait grown by
// policy.waitGrowth for each earlier retry, then moved by up to policy.waitSpread of itself
// either way as unitRandom (in [0, 1)) goes from 0 to 1.
std::chrono::milliseconds backoffWait(const RetryPolicy& policy, int retry, double unitRandom);

}  // namespace postpics
