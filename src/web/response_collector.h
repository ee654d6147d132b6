#pragma once
// What libcurl hands over during one try of a request, taken apart: the final answer's header
// block and status, and its body, routed to the caller's sink or into memory. A busy answer that
// will be tried again keeps its body from the sink; a resumed request's answer is checked to be
// the part asked for, and one that brings the whole body starts the sink over.

#include <cstdint>
#include <string_view>

#include "text/text_types.h"
#include "web/transfer_watch.h"
#include "web/watched_perform.h"

namespace postpics {

// How the body of one try is taken.
struct BodyPlan {
  const BodySink* sink = nullptr;  // null: held in memory, up to kLargestAnswerInMemory
  // Throws away what the sink took, when a resumed request is answered with the whole body;
  // null when that cannot be done.
  const BodyRestart* restart = nullptr;
  std::int64_t resumeFrom = 0;  // the request asked for the body from this byte on; 0: all of it
  // The body of a busy answer (a status worth another try) reaches the sink only on the last
  // try: it is an error page, not the picture.
  bool lastTry = true;
};

class ResponseCollector {
 public:
  explicit ResponseCollector(const BodyPlan& plan);

  // A new status line (the next hop of a redirect, or the real answer after "100 Continue")
  // starts the block afresh; trailers after a chunked body are no part of it.
  void takeHeaderLine(std::string_view line);
  // False ends the transfer.
  bool takeBodyChunk(std::string_view chunk);
  // After the transfer: a resumed request answered whole without a body still starts over.
  // False when it could not, so the sink holds what is no longer the body.
  bool finish(bool completed);

  const TransferCounters& counters() const { return counters_; }
  void countNewSocket() { ++counters_.socketsOpened; }
  bool headerBlockComplete() const { return headerBlockComplete_; }
  Text& headerBlock() { return headerBlock_; }
  Bytes& body() { return body_; }
  bool bodyOverCap() const { return bodyOverCap_; }
  std::int64_t sinkTaken() const { return sinkTaken_; }  // body bytes the sink accepted
  bool restarted() const { return restarted_; }           // the sink was started over
  bool partMismatch() const { return partMismatch_; }     // the part that came was not the one asked for

 private:
  enum class Route { Undecided, Memory, Sink, Discard, Refuse };
  Route chooseRoute();
  bool startOver();

  BodyPlan plan_;
  Route route_ = Route::Undecided;
  Text headerBlock_;
  bool headerBlockComplete_ = false;
  long status_ = 0;
  Bytes body_;
  bool bodyOverCap_ = false;
  std::int64_t discarded_ = 0;
  std::int64_t sinkTaken_ = 0;
  bool restarted_ = false;
  bool partMismatch_ = false;
  TransferCounters counters_;
};

}  // namespace postpics
