/*
 * Collects the header lines and body chunks of one try. Header lines build a block that each new
 * status line starts over. The blank line that completes a block sets the body's route: the resume
 * judge decides it when the plan has one, and otherwise the body is held in memory. Body chunks
 * then follow that route, and the progress counters are updated from whichever side keeps the
 * body.
 */
#include "web/response_collector.h"

#include "web/checked_length.h"
#include "web/header_lines.h"
#include "web/http_request.h"
#include "web/resumed_body.h"

namespace postpics {

ResponseCollector::ResponseCollector(const BodyPlan& plan) : plan_(plan) {
  showProgress();
}

bool ResponseCollector::takeHeaderLine(std::string_view line) {
  counters_.bytesArrived = saturatingSum(counters_.bytesArrived, static_cast<std::int64_t>(line.size()));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    headerBlock_.clear();
    headerBlockComplete_ = false;
  } else if (headerBlockComplete_) {
    return true;
  }
  headerBlock_.append(line).append(kCrLf);
  if (!line.empty()) return true;
  headerBlockComplete_ = true;
  route_ = chooseRoute();
  showProgress();
  return route_ != Route::Refuse;
}

ResponseCollector::Route ResponseCollector::chooseRoute() {
  const AnswerHead head = answerHeadOf(headerBlock_);
  announcedLength_ = head.contentLength.value_or(-1);
  counters_.bodyBytes = 0;
  if (plan_.judge == nullptr) return Route::Memory;
  switch (plan_.judge->admit(head)) {
    case BodyUse::Take: return Route::Sink;
    case BodyUse::Discard: return Route::Discard;
    case BodyUse::Refuse: break;
  }
  return Route::Refuse;
}

void ResponseCollector::showProgress() {
  // Only the body that is being kept counts: a busy page is no part of the picture.
  if (plan_.judge != nullptr) counters_.progress = plan_.judge->progress();
  else counters_.progress = {.received = counters_.bodyBytes, .expected = announcedLength_};
}

bool ResponseCollector::takeBodyChunk(std::string_view chunk) {
  const auto size = static_cast<std::int64_t>(chunk.size());
  counters_.bytesArrived = saturatingSum(counters_.bytesArrived, size);
  bool taken = false;
  switch (route_) {
    case Route::Sink: taken = plan_.judge->take(chunk); break;
    case Route::Memory:
      counters_.bodyBytes = saturatingSum(counters_.bodyBytes, size);
      // Once the running total passes kLargestAnswerInMemory, no later chunk is appended and the
      // transfer ends; bodyOverCap_ stays set for the caller to see.
      bodyOverCap_ = counters_.bodyBytes > kLargestAnswerInMemory;
      if (!bodyOverCap_) body_.append(chunk);
      taken = !bodyOverCap_;
      break;
    case Route::Discard:
      discarded_ = saturatingSum(discarded_, size);
      // A discarded page is read only up to the same cap that bounds a body held in memory.
      return discarded_ <= kLargestAnswerInMemory;
    case Route::Refuse: return false;
  }
  showProgress();
  return taken;
}

}  // namespace postpics
