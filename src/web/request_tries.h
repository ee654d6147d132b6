#pragma once
// One request, tried again after each passing fault as the retry policy allows: busy answers
// and broken connections are waited out, and a cut body is resumed where it stopped when the
// server can name the version it was cut from. It moves only when a transfer loop moves it, so
// many requests can go side by side on one thread, each with its own tries, waits and body.

#include <algorithm>
#include <chrono>
#include <optional>

#include "web/curl_transfer.h"

namespace postpics {

// Where the body of an answer goes: into the result, or piece by piece into sink, which restart
// (may be null) empties when the body must start over, once check (may be null) has taken its
// first bytes.
struct BodyTaker {
  const BodySink* sink = nullptr;  // null: held in the result's body
  const BodyRestart* restart = nullptr;
  const BodyStartCheck* check = nullptr;
};

class RequestTries {
 public:
  using Clock = CurlTransfer::Clock;

  // plan against target; maxTries, when given, caps the policy's tries (1: no second try). With
  // a sink, the outcome is completed only when the sink holds the whole body of one version of a
  // successful answer, and its status is then that answer's.
  RequestTries(const TransferTarget& target, TransferPlan plan, const BodyTaker& taker,
               std::optional<int> maxTries = std::nullopt);
  RequestTries(const RequestTries&) = delete;
  RequestTries& operator=(const RequestTries&) = delete;

  // Starts the first try on pool's multi handle.
  void start(ConnectionPool& pool, Clock::time_point now);
  // The handle of the try running now; null while the request waits or is done.
  CURL* runningHandle() const { return transfer_ ? transfer_->runningHandle() : nullptr; }
  // The running try ended: libcurl finished it (or its multi handle failed).
  void tryEnded(const WatchedResult& watched, Clock::time_point now);
  // Between rounds: a rule of the watch may end the running try, and a wait that is over starts
  // the next one.
  void check(Clock::time_point now);
  // Ends the request where it stands, as stopped by the caller.
  void stop();

  bool done() const { return result_.has_value(); }
  // The result of the last try; only once done.
  TransferResult& result() { return *result_; }
  // When the next try starts; none unless the request waits for it.
  std::optional<Clock::time_point> nextTryAt() const { return nextTryAt_; }
  // The server itself asked for the wait under way (a 429, or a busy answer with Retry-After).
  bool waitAskedByServer() const { return nextTryAt_.has_value() && waitAskedByServer_; }
  // How far the body has come; marked waitingToRetry while the request waits for its next try.
  TransferProgress progress() const;
  // How many waits between tries the request has begun: a wait too short to be seen waiting
  // still counts.
  int waitsBegun() const { return std::max(0, tryNumber_ - 1); }

 private:
  void beginTry(Clock::time_point now);
  void afterTry(TransferResult result, Clock::time_point now);
  void finishWith(TransferResult result);

  TransferTarget target_;
  TransferPlan plan_;
  std::optional<ResumeJudge> judge_;
  TransferSettings settings_;
  ConnectionPool* pool_ = nullptr;
  int tryNumber_ = 0;
  int lastTry_ = 1;
  std::optional<CurlTransfer> transfer_;
  std::optional<Clock::time_point> nextTryAt_;
  bool waitAskedByServer_ = false;
  TransferResult waitedOn_;  // the try the request waits after
  std::optional<TransferResult> result_;
};

}  // namespace postpics
