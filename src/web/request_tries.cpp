#include "web/request_tries.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "web/header_lines.h"
#include "web/resume_judge.h"
#include "web/retry_wait.h"
#include "web/transfer_settings.h"

namespace postpics {
namespace {

double unitRandom() {
  thread_local std::mt19937 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// The moment the answer in headerBlock was made, by its own Date: a server's Retry-After date is
// measured on the server's clock, however far the local one is off. The local clock only when
// the answer gives no date.
std::time_t answerDate(const Text& headerBlock) {
  if (const std::optional<Text> date = fieldValue(headerBlock, "Date")) {
    const std::time_t parsed = curl_getdate(date->c_str(), nullptr);
    if (parsed != -1) return parsed;
  }
  return std::time(nullptr);
}

// The wait before try number retry + 1: the server's own Retry-After on a busy answer, else the
// policy's growing back-off. None when the server asks for longer than the policy will wait, or
// says it in a way that cannot be read.
std::optional<std::chrono::milliseconds> waitBeforeNext(const RetryPolicy& policy, int retry,
                                                        const TransferResult& result) {
  if (isPassingStatus(result.report.status) && result.headerBlock) {
    if (const std::optional<Text> asked = fieldValue(*result.headerBlock, "Retry-After")) {
      const std::optional<std::chrono::milliseconds> wait = retryAfterWait(*asked, answerDate(*result.headerBlock));
      if (!wait || *wait > policy.longestRetryAfter) return std::nullopt;
      return *wait;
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

// Whether what happened to the body decides the try, and how; none leaves it to the transfer.
std::optional<TryVerdict> bodyVerdict(BodyState state) {
  switch (state) {
    case BodyState::Whole: return TryVerdict::Done;
    case BodyState::TryAgain:
    // An error page sent as a success (a verification page, a busy page) may give way to the body.
    case BodyState::NotWanted: return TryVerdict::TryAgain;
    case BodyState::Stuck: return TryVerdict::GiveUp;
    case BodyState::PartTaken:
    case BodyState::ByTransfer: break;
  }
  return std::nullopt;
}

}  // namespace

TransferResult runTries(const TransferTarget& target, TransferPlan plan, const BodyTaker& taker) {
  const TransferSettings settings = transferSettings();
  const RetryPolicy& policy = settings.retry;
  std::optional<ResumeJudge> judge;
  if (taker.sink != nullptr) judge.emplace(*taker.sink, taker.restart, taker.check);
  plan.answerBody.judge = judge ? &*judge : nullptr;
  // A request with a body may have been acted on already: it is never sent twice.
  int lastTry = plan.body != nullptr ? 1 : std::max(1, policy.maxTries);
  for (int tryNumber = 1;;) {
    plan.resumeLines = judge ? judge->startTry() : Text();
    CurlTransfer transfer(target);
    if (!transfer.isOpen()) return {};
    TransferResult result = transfer.run(plan);
    if (result.report.end == WatchedEnd::StoppedByCaller) return stoppedByCaller(std::move(result));

    const BodyState state = judge ? judge->settle(result.outcome.completed) : BodyState::ByTransfer;
    if (judge) {
      result.outcome.completed = judge->whole();
      if (judge->whole()) result.outcome.status = judge->bodyStatus();
    }
    // A part that arrived whole is progress, not a failure: the rest is asked for at once.
    if (state == BodyState::PartTaken) continue;
    const TryVerdict verdict = bodyVerdict(state).value_or(judgeTry(result.report));
    if (verdict == TryVerdict::Done || verdict == TryVerdict::GiveUp) return result;
    // A forum that stalled for a whole window is unlikely to recover in the next: one more try.
    if (verdict == TryVerdict::Stalled) lastTry = std::min(lastTry, tryNumber + 1);
    if (tryNumber >= lastTry) return result;
    const std::optional<std::chrono::milliseconds> wait = waitBeforeNext(policy, tryNumber, result);
    if (!wait) return result;
    if (judge && !judge->prepareNextTry()) return result;
    TransferProgress progress = judge ? judge->progress() : TransferProgress{};
    if (!waitBeforeRetry(*wait, plan.whileWaiting, progress, settings.clock)) {
      return stoppedByCaller(std::move(result));
    }
    ++tryNumber;
  }
}

}  // namespace postpics
