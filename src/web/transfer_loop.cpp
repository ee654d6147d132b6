#include "web/transfer_loop.h"

#include <algorithm>
#include <optional>

#include "text/while_waiting_period.h"

namespace postpics {
namespace {

// The longest a round waits for the sockets: short beside the caller's period, so the caller's
// turn and a due try are never held up by a quiet socket.
constexpr std::chrono::milliseconds kPollPeriod{5};

RequestTries* requestRunning(std::span<RequestTries* const> requests, CURL* handle) {
  const auto found = std::find_if(requests.begin(), requests.end(),
                                  [handle](const RequestTries* request) { return request->runningHandle() == handle; });
  return found != requests.end() ? *found : nullptr;
}

}  // namespace

TransferLoop::TransferLoop() : settings_(transferSettings()), pool_(ConnectionPool::forThread(settings_.extraCaFile)) {}

void TransferLoop::start(RequestTries& request) {
  request.start(*pool_, now());
}

TransferLoop::Clock::time_point TransferLoop::round(std::span<RequestTries* const> requests) {
  int running = 0;
  const bool moved = curl_multi_perform(pool_->multi(), &running) == CURLM_OK;
  const Clock::time_point time = now();
  if (moved) {
    handOnEndedTries(requests, time);
  } else {
    for (RequestTries* request : requests) {
      if (request->runningHandle() != nullptr) request->tryEnded({WatchedEnd::MultiHandleFailed, CURLE_FAILED_INIT}, time);
    }
  }
  for (RequestTries* request : requests) request->check(time);
  // A request that ended hands the caller its turn at once: the next one it starts goes out now,
  // not after a wait for sockets that have nothing to say.
  const bool anyDone = std::any_of(requests.begin(), requests.end(), [](const RequestTries* request) { return request->done(); });
  if (!anyDone) waitForWork(requests, time);
  return time;
}

void TransferLoop::handOnEndedTries(std::span<RequestTries* const> requests, Clock::time_point now) {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(pool_->multi(), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    if (RequestTries* request = requestRunning(requests, message->easy_handle)) {
      request->tryEnded({WatchedEnd::Finished, message->data.result}, now);
    }
  }
}

void TransferLoop::waitForWork(std::span<RequestTries* const> requests, Clock::time_point now) {
  Clock::duration wait = kPollPeriod;
  bool anyRunning = false;
  for (const RequestTries* request : requests) {
    if (request->runningHandle() != nullptr) anyRunning = true;
    if (const std::optional<Clock::time_point> next = request->nextTryAt()) {
      wait = std::clamp<Clock::duration>(*next - now, Clock::duration::zero(), wait);
    }
  }
  if (anyRunning) {
    const auto millis = std::chrono::ceil<std::chrono::milliseconds>(wait);
    curl_multi_poll(pool_->multi(), nullptr, 0, static_cast<int>(millis.count()), nullptr);
  } else if (wait > Clock::duration::zero()) {
    // Nothing on the sockets: the requests only wait for their next tries.
    settings_.clock.sleep(wait);
  }
}

TransferResult runToEnd(RequestTries& request, const WhileWaiting* whileWaiting) {
  TransferLoop loop;
  if (!loop.usable()) return {};
  loop.start(request);
  RequestTries* const requests[] = {&request};
  const bool hooked = whileWaiting != nullptr && *whileWaiting;
  TransferLoop::Clock::time_point lastTurn = loop.now();
  int waitsTurned = 0;
  while (!request.done()) {
    const TransferLoop::Clock::time_point time = loop.round(requests);
    if (request.done() || !hooked) continue;
    // A wait that began gets its turn, however short it was.
    const bool waitBegan = request.waitsBegun() > waitsTurned;
    if (time - lastTurn >= kWhileWaitingPeriod || waitBegan) {
      TransferProgress progress = request.progress();
      progress.waitingToRetry = progress.waitingToRetry || waitBegan;
      if (!(*whileWaiting)(progress)) request.stop();
      lastTurn = loop.now();
      waitsTurned = request.waitsBegun();
    }
  }
  return std::move(request.result());
}

}  // namespace postpics
