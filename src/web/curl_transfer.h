#pragma once
// The one place that speaks libcurl: a single HTTP/1.1 exchange, redirects included, that puts
// exactly the header lines it is given on the wire (curl adds only Host, and Content-Length for
// a body) and collects the final response's header block and body. It runs on the thread's
// connection pool and hands control to the caller's hook while it waits.

#include <curl/curl.h>

#include <optional>

#include "text/text_types.h"
#include "web/http_request.h"
#include "web/response_collector.h"
#include "web/retry_rules.h"
#include "web/transfer_watch.h"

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
  const WhileWaiting* whileWaiting = nullptr;  // runs while the transfer waits; null for none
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

class CurlTransfer {
 public:
  explicit CurlTransfer(const TransferTarget& target);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // False when no request can even be set up: no libcurl handle, a host that is no host name,
  // or a port outside 1..65535.
  bool isOpen() const { return handle_ != nullptr; }
  // Runs the exchange once; only on an open transfer.
  TransferResult run(const TransferPlan& plan);

 private:
  CURL* handle_ = nullptr;
};

}  // namespace postpics
