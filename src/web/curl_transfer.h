#pragma once
// The one place that speaks libcurl: a single HTTP exchange, redirects included, that puts
// exactly the header lines it is given on the wire (curl adds only Host, and Content-Length for
// a body) and collects the final response's header block and body. It runs on the thread's
// connection pool, beside the other transfers there, moved on by a transfer loop.

#include <curl/curl.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "text/text_types.h"
#include "web/connection_pool.h"
#include "web/http_request.h"
#include "web/response_collector.h"
#include "web/retry_rules.h"
#include "web/transfer_watch.h"
#include "web/watched_perform.h"

namespace postpics {

struct TransferTarget {
  bool secure = false;
  Text host;
  int port = 0;
  Text path;  // the request target, query included
};

struct TransferPlan {
  Text verb;                      // "GET" or "POST"
  Text agent;                     // the User-Agent value, unless the header text holds such a line
  Text headers;                   // lines joined by CR LF, sent in this order
  const Bytes* body = nullptr;    // sent with its Content-Length; null for none
  bool followRedirects = true;
  std::optional<Text> httpProxy;  // the proxy server; none for a direct connection
  // Where the answer's body goes: through its judge into the caller's sink, or into
  // TransferResult::body when it has none.
  BodyPlan answerBody;
  // Range and If-Range for a resumed request, sent after headers; empty for the whole body.
  Text resumeLines;
};

struct TransferResult {
  Bytes body;  // empty when a sink took it, or when it grew past the cap
  // The final response's status line and header lines, each ended by CR LF, then the empty
  // line; none when no whole block arrived.
  std::optional<Text> headerBlock;
  TransferOutcome outcome;
  TryReport report;  // how the try ended; the default is a try that never started
};

// Whether a request can be set up for target at all: a host name, and a port in 1..65535.
bool isRequestable(const TransferTarget& target);

class HeaderLines;

// One try of a request: set up and put on the pool's multi handle by begin, moved on by the
// transfer loop's rounds, watched between them by check, and read by finish once it ended.
class CurlTransfer {
 public:
  using Clock = TransferWatch::Clock;

  explicit CurlTransfer(const TransferTarget& target);
  // A try still running is taken off the multi handle first.
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // False when no request can even be set up: no libcurl handle, a host that is no host name,
  // or a port outside 1..65535.
  bool isOpen() const { return handle_ != nullptr; }
  // Sets every option of plan and starts the try on pool's multi handle, watched from now; only
  // on an open transfer. False when it could not start: finish then tells a try that never began.
  bool begin(const TransferPlan& plan, ConnectionPool& pool, Clock::time_point now);
  // The handle libcurl names when the try is done; null once it is off the multi handle.
  CURL* runningHandle() const { return multi_ != nullptr ? handle_ : nullptr; }
  // The end a rule of the watch puts to the try by now; none while it may go on. A request sent
  // into a kept connection that never answered goes out once more over a new one first.
  std::optional<WatchedResult> check(Clock::time_point now);
  // Takes the try off the multi handle (a transfer cut off before its end also closes its
  // connection: nothing half-read is kept) and reads how it ended.
  TransferResult finish(const WatchedResult& watched);
  const TransferCounters& counters() const { return collector_->counters(); }

 private:
  void takeOff();

  bool secure_;
  CURL* handle_ = nullptr;
  CURLM* multi_ = nullptr;  // the multi handle the try runs on; null while it runs on none
  std::unique_ptr<HeaderLines> headerLines_;
  std::unique_ptr<ResponseCollector> collector_;
  std::optional<TransferWatch> watch_;
  TransferSettings settings_;
  bool resendable_ = false;
  std::array<char, CURL_ERROR_SIZE> errorMessage_{};
};

}  // namespace postpics
