#include "web/retry_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace postpics {
namespace {

// Faults of the network or of a server that broke off: the same request may well go through
// the next time. A TLS handshake counts only when the connection broke under it; one the two
// sides could not agree on (a certificate, a plain-HTTP port, no shared cipher, an alert) fails
// the same way every time.
bool isPassingFault(const TryReport& report) {
  switch (report.code) {
    // A name that does not resolve now may well resolve in a moment: a network coming back, a
    // resolver restarting. A name that never will is given up with its host, like a refusal.
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING: return true;
    case CURLE_SSL_CONNECT_ERROR: return report.handshakeCut;
    default: return false;
  }
}

// A status no other try would change: the page is missing, forbidden, gone.
bool isLastingStatus(long status) {
  return status >= 400 && !isPassingStatus(status);
}

// Any wait asked for beyond this is as good as never; kept this short so that it cannot overflow
// as milliseconds.
constexpr long long kLongestWaitAskedSeconds = 365LL * 24 * 3600;

std::chrono::milliseconds secondsAsked(long long seconds) {
  return std::chrono::seconds(std::min(seconds, kLongestWaitAskedSeconds));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// What curl's OpenSSL layer says when the socket broke or ended in the middle of a handshake.
constexpr std::string_view kCutHandshakeMarks[] = {"SSL_ERROR_SYSCALL", "unexpected eof", "Connection reset",
                                                   "Broken pipe"};

}  // namespace

bool isPassingStatus(long status) {
  switch (status) {
    case 408:
    case 425:
    case 429:
    case 500:
    case 502:
    case 503:
    case 504: return true;
    default: return false;
  }
}

TryVerdict judgeTry(const TryReport& report) {
  switch (report.end) {
    case WatchedEnd::Stalled: return TryVerdict::Stalled;
    // A kept connection that never answered, where the resend over a new one could not be set
    // up: nothing came back, as with an empty answer.
    case WatchedEnd::KeptConnectionSilent: return TryVerdict::TryAgain;
    case WatchedEnd::StoppedByCaller:
    case WatchedEnd::NotStarted:
    case WatchedEnd::MultiHandleFailed: return TryVerdict::GiveUp;
    case WatchedEnd::Finished: break;
  }
  // A status stands even when the body after it was cut: a cut 404 is a 404.
  if (isLastingStatus(report.status)) return TryVerdict::Done;
  if (isPassingStatus(report.status)) return TryVerdict::TryAgain;
  if (report.code == CURLE_OK) return TryVerdict::Done;
  // A sink that refused (a full disk), an answer past its cap, too many redirects, a certificate
  // that fails: the same again next time.
  return isPassingFault(report) ? TryVerdict::TryAgain : TryVerdict::GiveUp;
}

std::optional<std::chrono::milliseconds> retryAfterWait(std::string_view value, std::time_t answerDate) {
  if (!value.empty() && std::all_of(value.begin(), value.end(), isDigit)) {
    long long seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return secondsAsked(seconds);
  }
  const std::time_t date = curl_getdate(std::string(value).c_str(), nullptr);
  if (date == -1) return std::nullopt;
  return secondsAsked(date > answerDate ? static_cast<long long>(date - answerDate) : 0);
}

bool isCutHandshakeMessage(std::string_view message) {
  return std::any_of(std::begin(kCutHandshakeMarks), std::end(kCutHandshakeMarks),
                     [message](std::string_view mark) { return message.find(mark) != std::string_view::npos; });
}

std::chrono::milliseconds backoffWait(const RetryPolicy& policy, int retry, double unitRandom) {
  const double grown = static_cast<double>(policy.firstWait.count()) * std::pow(policy.waitGrowth, retry - 1);
  const double spread = 1.0 + policy.waitSpread * (2.0 * unitRandom - 1.0);
  return std::chrono::milliseconds(std::llround(grown * spread));
}

}  // namespace postpics
