#include "web/request_tries.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "web/header_lines.h"
#include "web/resumed_body.h"
#include "web/retry_wait.h"
#include "web/transfer_settings.h"

namespace postpics {
namespace {

double unitRandom() {
  thread_local std::mt19937 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// What the sink holds of the body so far, and what pins the version those bytes are of: the
// answer that began them. A part that continues them is of that version, as If-Range made sure.
class HeldBody {
 public:
  std::int64_t bytes() const { return bytes_; }
  const std::optional<Text>& validator() const { return validator_; }

  void take(const TransferResult& result) {
    if (result.restarted) bytes_ = 0;
    if (result.sinkTaken == 0) return;
    if (bytes_ == 0) validator_ = result.headerBlock ? resumeValidator(*result.headerBlock) : std::nullopt;
    bytes_ += result.sinkTaken;
  }

  // False when the sink cannot start over: what it holds can then never become the body.
  bool startOver(const BodyRestart* restart) {
    if (restart == nullptr || !*restart || !(*restart)()) return false;
    bytes_ = 0;
    validator_.reset();
    return true;
  }

 private:
  std::int64_t bytes_ = 0;
  std::optional<Text> validator_;
};

// The wait before try number retry + 1: the server's own Retry-After on a busy answer, else the
// policy's growing back-off. None when the server asks for longer than the policy will wait.
std::optional<std::chrono::milliseconds> waitBeforeNext(const RetryPolicy& policy, int retry,
                                                        const TransferResult& result) {
  if (isPassingStatus(result.report.status) && result.headerBlock) {
    if (const std::optional<Text> asked = fieldValue(*result.headerBlock, "Retry-After")) {
      if (const auto wait = retryAfterWait(*asked, std::time(nullptr))) {
        if (*wait > policy.longestRetryAfter) return std::nullopt;
        return *wait;
      }
    }
  }
  return backoffWait(policy, retry, unitRandom());
}

TransferResult stoppedByCaller(TransferResult result) {
  result.body.clear();
  result.outcome.completed = false;
  result.report.end = WatchedEnd::StoppedByCaller;
  return result;
}

}  // namespace

TransferResult runTries(const TransferTarget& target, TransferPlan plan, const BodyRestart* restart) {
  const RetryPolicy policy = transferSettings().retry;
  // A request with a body may have been acted on already: it is never sent twice.
  int lastTry = plan.body != nullptr ? 1 : std::max(1, policy.maxTries);
  plan.answerBody.restart = restart;
  HeldBody held;
  for (int tryNumber = 1;; ++tryNumber) {
    plan.answerBody.lastTry = tryNumber >= lastTry;
    plan.answerBody.resumeFrom = held.bytes();
    plan.resumeLines = held.bytes() > 0 ? resumeHeaderLines(held.bytes(), *held.validator()) : Text();
    CurlTransfer transfer(target);
    if (!transfer.isOpen()) return {};
    TransferResult result = transfer.run(plan);
    held.take(result);

    const TryVerdict verdict = judgeTry(result.report);
    if (verdict == TryVerdict::Done || verdict == TryVerdict::GiveUp) return result;
    // A forum that stalled for a whole window is unlikely to recover in the next: one more try.
    if (verdict == TryVerdict::Stalled) lastTry = std::min(lastTry, tryNumber + 1);
    if (tryNumber >= lastTry) return result;
    const std::optional<std::chrono::milliseconds> wait = waitBeforeNext(policy, tryNumber, result);
    if (!wait) return result;
    // Without a version to ask the rest of, or after a part that did not fit, the body starts over.
    const bool mustStartOver = result.report.partMismatch || (held.bytes() > 0 && !held.validator());
    if (mustStartOver && !held.startOver(restart)) return result;
    const TransferProgress progress{.received = held.bytes(),
                                    .expected = held.bytes() > 0 ? result.progress.expected : -1};
    if (!waitBeforeRetry(*wait, plan.whileWaiting, progress)) return stoppedByCaller(std::move(result));
  }
}

}  // namespace postpics
