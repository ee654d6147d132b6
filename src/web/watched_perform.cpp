#include "web/watched_perform.h"

#include <optional>

namespace postpics {
namespace {

using Clock = WaitClock::Clock;

// How long one wait for the sockets lasts; the hook's period is kept from there.
constexpr int kPollMillis = 5;

// Less than the minimum within a window is a stall. Windows follow one another from the start,
// so a transfer that keeps the minimum up never stalls, and one that drips is ended within two
// windows of its last good one.
class StallRule {
 public:
  StallRule(const TransferSettings& settings, Clock::time_point start)
      : window_(std::chrono::seconds(settings.stallWindowSeconds)),
        minimum_(settings.stallMinimumBytes),
        windowStart_(start) {}

  bool stalled(Clock::time_point now, std::int64_t bytesArrived) {
    if (now - windowStart_ < window_) return false;
    if (bytesArrived - bytesAtWindowStart_ < minimum_) return true;
    windowStart_ = now;
    bytesAtWindowStart_ = bytesArrived;
    return false;
  }

 private:
  Clock::duration window_;
  std::int64_t minimum_;
  Clock::time_point windowStart_;
  std::int64_t bytesAtWindowStart_ = 0;
};

// A request out on a kept connection with not one byte of answer after the grace time. The
// request counts as out once libcurl has passed its pre-transfer point.
class SilentKeptConnectionRule {
 public:
  SilentKeptConnectionRule(const TransferSettings& settings, bool resendable)
      : grace_(std::chrono::seconds(settings.keptConnectionAnswerSeconds)), active_(resendable) {}

  bool silent(CURL* handle, Clock::time_point now, const TransferCounters& counters) {
    if (!active_ || counters.socketsOpened > 0 || counters.bytesArrived > 0) return false;
    if (!requestSent_) {
      curl_off_t pretransfer = 0;
      if (curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) != CURLE_OK || pretransfer <= 0) {
        return false;
      }
      requestSent_ = true;
      requestSentAt_ = now;
    }
    return now - requestSentAt_ >= grace_;
  }

 private:
  Clock::duration grace_;
  bool active_;
  bool requestSent_ = false;
  Clock::time_point requestSentAt_;
};

// The result libcurl gave the handle, once it has one.
std::optional<CURLcode> finishedCode(CURLM* multi, CURL* handle) {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == handle) return message->data.result;
  }
  return std::nullopt;
}

WatchedResult watch(CURLM* multi, CURL* handle, const TransferCounters& counters, const WhileWaiting* whileWaiting,
                    const TransferSettings& settings, bool resendable) {
  const WaitClock& clock = settings.clock;
  const Clock::time_point start = clock.now();
  StallRule stallRule(settings, start);
  SilentKeptConnectionRule silentRule(settings, resendable);
  Clock::time_point lastTurn = start;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) return {WatchedEnd::MultiHandleFailed, CURLE_FAILED_INIT};
    if (const std::optional<CURLcode> code = finishedCode(multi, handle)) return {WatchedEnd::Finished, *code};

    const Clock::time_point now = clock.now();
    if (stallRule.stalled(now, counters.bytesArrived)) return {WatchedEnd::Stalled, CURLE_OPERATION_TIMEDOUT};
    if (silentRule.silent(handle, now, counters)) return {WatchedEnd::KeptConnectionSilent, CURLE_GOT_NOTHING};
    if (whileWaiting != nullptr && *whileWaiting && now - lastTurn >= kWhileWaitingPeriod) {
      if (!(*whileWaiting)(counters.progress)) return {WatchedEnd::StoppedByCaller, CURLE_ABORTED_BY_CALLBACK};
      lastTurn = clock.now();
    }
    curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr);
  }
}

}  // namespace

WatchedResult performWatched(CURLM* multi, CURL* handle, const TransferCounters& counters,
                             const WhileWaiting* whileWaiting, const TransferSettings& settings, bool resendable) {
  if (curl_multi_add_handle(multi, handle) != CURLM_OK) return {WatchedEnd::NotStarted, CURLE_FAILED_INIT};
  const WatchedResult result = watch(multi, handle, counters, whileWaiting, settings, resendable);
  // A transfer taken off before its end also closes its connection: nothing half-read is kept.
  curl_multi_remove_handle(multi, handle);
  return result;
}

}  // namespace postpics
