#pragma once
// What libcurl hands over during one try of a request, taken apart: the final answer's header
// block and status, and its body, held in memory or handed to the resume judge, which alone
// lets bytes into the caller's sink.

#include <cstdint>
#include <string_view>

#include "text/text_types.h"
#include "web/resume_judge.h"
#include "web/watched_perform.h"

namespace postpics {

// How the body of one try is taken.
struct BodyPlan {
  // Judges each answer and feeds the caller's sink; null: the body is held in memory, up to
  // kLargestAnswerInMemory.
  ResumeJudge* judge = nullptr;
};

class ResponseCollector {
 public:
  explicit ResponseCollector(const BodyPlan& plan);

  // A new status line (the next hop of a redirect, or the real answer after "100 Continue")
  // starts the block afresh; trailers after a chunked body are no part of it. Where the answer's
  // body goes is settled when its block is complete, before the first byte of it, so an answer
  // without a body is judged too. False ends the transfer: not a byte of that answer may be taken.
  bool takeHeaderLine(std::string_view line);
  // False ends the transfer.
  bool takeBodyChunk(std::string_view chunk);

  const TransferCounters& counters() const { return counters_; }
  void countNewSocket() { ++counters_.socketsOpened; }
  bool headerBlockComplete() const { return headerBlockComplete_; }
  Text& headerBlock() { return headerBlock_; }
  Bytes& body() { return body_; }
  bool bodyOverCap() const { return bodyOverCap_; }

 private:
  enum class Route { Memory, Sink, Discard, Refuse };
  Route chooseRoute();
  void showProgress();

  BodyPlan plan_;
  // Nothing is taken before a whole header block has said what it is.
  Route route_ = Route::Refuse;
  Text headerBlock_;
  bool headerBlockComplete_ = false;
  std::int64_t announcedLength_ = -1;  // the answer's own Content-Length; -1 when it has none
  Bytes body_;
  bool bodyOverCap_ = false;
  std::int64_t discarded_ = 0;
  TransferCounters counters_;
};

}  // namespace postpics
