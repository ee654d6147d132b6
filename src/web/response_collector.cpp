#include "web/response_collector.h"

#include <charconv>

#include "web/http_request.h"
#include "web/resumed_body.h"
#include "web/retry_rules.h"

namespace postpics {
namespace {

constexpr char kCrLf[] = "\r\n";
constexpr long kOk = 200;
constexpr long kPartialContent = 206;
constexpr long kRangeNotSatisfiable = 416;

// 503 from "HTTP/1.1 503 Service Unavailable"; 0 when the line names none.
long statusOf(std::string_view statusLine) {
  const std::size_t space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  long status = 0;
  std::from_chars(statusLine.data() + space + 1, statusLine.data() + statusLine.size(), status);
  return status;
}

}  // namespace

ResponseCollector::ResponseCollector(const BodyPlan& plan) : plan_(plan) {
  counters_.resumedAt = plan.resumeFrom;
}

void ResponseCollector::takeHeaderLine(std::string_view line) {
  counters_.bytesArrived += static_cast<std::int64_t>(line.size());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    headerBlock_.clear();
    headerBlockComplete_ = false;
    status_ = statusOf(line);
  } else if (headerBlockComplete_) {
    return;
  }
  headerBlock_.append(line).append(kCrLf);
  if (line.empty()) headerBlockComplete_ = true;
}

ResponseCollector::Route ResponseCollector::chooseRoute() {
  if (plan_.sink == nullptr) return Route::Memory;
  if (isPassingStatus(status_)) return plan_.lastTry ? Route::Sink : Route::Discard;
  if (plan_.resumeFrom == 0) return Route::Sink;
  if (status_ == kPartialContent && partStartsAt(headerBlock_, plan_.resumeFrom)) return Route::Sink;
  if (status_ == kOk) return startOver() ? Route::Sink : Route::Refuse;
  // Not the part asked for, nor the whole: nothing of it may join the bytes taken.
  if (status_ == kPartialContent || status_ == kRangeNotSatisfiable) partMismatch_ = true;
  return partMismatch_ ? Route::Refuse : Route::Sink;
}

bool ResponseCollector::startOver() {
  if (plan_.restart == nullptr || !*plan_.restart || !(*plan_.restart)()) return false;
  restarted_ = true;
  counters_.resumedAt = 0;
  return true;
}

bool ResponseCollector::takeBodyChunk(std::string_view chunk) {
  const auto size = static_cast<std::int64_t>(chunk.size());
  counters_.bytesArrived += size;
  if (route_ == Route::Undecided) route_ = chooseRoute();
  switch (route_) {
    case Route::Sink:
      counters_.bodyBytes += size;
      if (!(*plan_.sink)(chunk)) return false;
      sinkTaken_ += size;
      return true;
    case Route::Memory:
      counters_.bodyBytes += size;
      if (counters_.bodyBytes > kLargestAnswerInMemory) {
        bodyOverCap_ = true;
        return false;
      }
      body_.append(chunk);
      return true;
    case Route::Discard:
      discarded_ += size;
      return discarded_ <= kLargestAnswerInMemory;
    case Route::Undecided:
    case Route::Refuse: break;
  }
  return false;
}

bool ResponseCollector::finish(bool completed) {
  const bool wholeWithoutBody =
      completed && route_ == Route::Undecided && plan_.sink != nullptr && plan_.resumeFrom > 0 && status_ == kOk;
  return !wholeWithoutBody || startOver();
}

}  // namespace postpics
