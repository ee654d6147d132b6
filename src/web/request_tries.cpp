#include "web/request_tries.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "web/header_lines.h"
#include "web/resume_judge.h"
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

RequestTries::RequestTries(const TransferTarget& target, TransferPlan plan, const BodyTaker& taker,
                           std::optional<int> maxTries)
    : target_(target), plan_(std::move(plan)), settings_(transferSettings()) {
  if (taker.sink != nullptr) judge_.emplace(*taker.sink, taker.restart, taker.check);
  plan_.answerBody.judge = judge_ ? &*judge_ : nullptr;
  // A request with a body may have been acted on already: it is never sent twice.
  lastTry_ = plan_.body != nullptr ? 1 : std::max(1, settings_.retry.maxTries);
  if (maxTries) lastTry_ = std::clamp(*maxTries, 1, lastTry_);
}

void RequestTries::start(ConnectionPool& pool, Clock::time_point now) {
  pool_ = &pool;
  tryNumber_ = 1;
  beginTry(now);
}

void RequestTries::beginTry(Clock::time_point now) {
  nextTryAt_.reset();
  plan_.resumeLines = judge_ ? judge_->startTry() : Text();
  transfer_.reset();
  transfer_.emplace(target_);
  if (!transfer_->isOpen()) return finishWith({});
  if (!transfer_->begin(plan_, *pool_, now)) afterTry(transfer_->finish({}), now);
}

void RequestTries::tryEnded(const WatchedResult& watched, Clock::time_point now) {
  if (transfer_) afterTry(transfer_->finish(watched), now);
}

void RequestTries::check(Clock::time_point now) {
  if (done()) return;
  if (nextTryAt_) {
    if (now >= *nextTryAt_) beginTry(now);
    return;
  }
  if (!transfer_) return;
  if (const std::optional<WatchedResult> end = transfer_->check(now)) afterTry(transfer_->finish(*end), now);
}

void RequestTries::stop() {
  if (done()) return;
  TransferResult result = nextTryAt_ ? std::move(waitedOn_)
                          : transfer_ ? transfer_->finish({WatchedEnd::StoppedByCaller, CURLE_ABORTED_BY_CALLBACK})
                                      : TransferResult{};
  finishWith(stoppedByCaller(std::move(result)));
}

void RequestTries::afterTry(TransferResult result, Clock::time_point now) {
  const BodyState state = judge_ ? judge_->settle(result.outcome.completed) : BodyState::ByTransfer;
  if (judge_) {
    result.outcome.completed = judge_->whole();
    if (judge_->whole()) result.outcome.status = judge_->bodyStatus();
  }
  // A part that arrived whole is progress, not a failure: the rest is asked for at once.
  if (state == BodyState::PartTaken) return beginTry(now);
  const TryVerdict verdict = bodyVerdict(state).value_or(judgeTry(result.report));
  if (verdict == TryVerdict::Done || verdict == TryVerdict::GiveUp) return finishWith(std::move(result));
  // A forum that stalled for a whole window is unlikely to recover in the next: one more try.
  if (verdict == TryVerdict::Stalled) lastTry_ = std::min(lastTry_, tryNumber_ + 1);
  if (tryNumber_ >= lastTry_) return finishWith(std::move(result));
  const std::optional<std::chrono::milliseconds> wait = waitBeforeNext(settings_.retry, tryNumber_, result);
  if (!wait) return finishWith(std::move(result));
  if (judge_ && !judge_->prepareNextTry()) return finishWith(std::move(result));
  waitAskedByServer_ = result.report.status == 429 ||
                       (isPassingStatus(result.report.status) && result.headerBlock &&
                        fieldValue(*result.headerBlock, "Retry-After").has_value());
  ++tryNumber_;
  transfer_.reset();
  nextTryAt_ = now + *wait;
  // A wait cut short ends the request with the outputs of the try before it.
  waitedOn_ = std::move(result);
}

void RequestTries::finishWith(TransferResult result) {
  nextTryAt_.reset();
  result_ = std::move(result);
}

TransferProgress RequestTries::progress() const {
  if (nextTryAt_) {
    TransferProgress waiting = judge_ ? judge_->progress() : TransferProgress{};
    waiting.waitingToRetry = true;
    return waiting;
  }
  return transfer_ && transfer_->runningHandle() != nullptr ? transfer_->counters().progress : TransferProgress{};
}

}  // namespace postpics
