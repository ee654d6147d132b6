#pragma once
// The one routine all HTTP and HTTPS traffic goes through. Every call starts from a clean request
// state, sends the program's default header lines plus the caller's, reads the whole body and
// hands back the body, the raw header block, the redirect target and the cookies the response
// set. Only the sockets outlive a call: an idle connection to the same scheme, host and port is
// used again, as browsers do (see connection_pool.h).

#include <memory>
#include <optional>

#include "text/text_types.h"
#include "web/transfer_watch.h"

namespace postpics {

// The caller's variables of one request. Fields marked in/out are rewritten on return; a caller
// that does not care simply passes a fresh HttpExchange (the temporary it never looks at).
struct HttpExchange {
  int method = 0;                // 1 sends POST, anything else GET; a body goes out whenever it is not 0
  Text postText;                 // the body as text, used only when postBytes is empty
  Text cookies;                  // in/out: sent as one Cookie line; on return the merged cookies
  Text newCookies;               // out: the cookies this response set, joined by ";"
  Text headers;                  // in/out: extra lines joined by CR LF; on return the header text sent
  Text redirectLocation;         // in/out: the response's Location value, or its whole header block
  bool noRedirect = false;       // true: the redirect response itself is the answer
  Bytes postBytes;               // in/out: the body as bytes; filled from postText when empty
  std::optional<Text> proxy;     // supplied (even empty) selects a proxy session for http:// addresses
  Text rawHeaders;               // out: the final response's status and header lines, or 5000 spaces
  WhileWaiting whileWaiting;     // in: runs through the whole transfer; none for a plain wait
};

// How the transfer itself went, for callers that must tell a saved picture from a failed one.
struct TransferOutcome {
  bool completed = false;  // the whole response arrived (connection, TLS and body all fine)
  long status = 0;         // the final response's HTTP status; 0 when none arrived
  // The last try never reached the server: refused, unreachable, name not resolved, connect
  // timed out, or a TLS handshake cut before any answer (web/connection_failure.h).
  bool neverReachedServer = false;
};

struct HttpResponse {
  Bytes body;
  TransferOutcome outcome;
};

// The most a body held in memory may grow to. Real post pages and album answers are a few hundred
// KB at most; an answer past this is no page of the forum but one that never ends, and it fails
// like a broken transfer (empty body) instead of taking the machine's memory.
constexpr std::int64_t kLargestAnswerInMemory = 32 * 1024 * 1024;

// httpRequest, with the outcome of the transfer beside the body. A body past
// kLargestAnswerInMemory ends the transfer and comes back empty, not completed.
//
// A request without a body that meets a passing fault (refused, reset or timed-out connection,
// a cut TLS handshake, an answer cut short or missing, a status of 408, 425, 429, 500, 502, 503
// or 504) is tried again, up to TransferSettings::retry.maxTries in all, after the waits that
// policy (or the server's Retry-After, measured from the answer's own Date) sets; the hook turns
// through the waits, marked waitingToRetry. A Retry-After that asks for longer than the policy
// waits, or that cannot be read, ends the request at once. A transfer ended by the stall rule
// gets one more try only. Anything else is final at once: another status even when its body was
// cut, and a TLS handshake that failed without the connection breaking under it. The outputs are
// those of the last try.
HttpResponse performHttpRequest(const Text& address, HttpExchange& exchange);
// The same request, with the body handed to sink piece by piece as it arrives instead of held:
// the response's body stays empty, and no cap applies. Only the bytes of a successful answer
// reach the sink, and only where they provably belong: a cut body is resumed (Range, with If-Range
// naming the cut answer's strong ETag, or its Last-Modified when it had no ETag at all), and a
// part joins it only when it starts exactly at the bytes held, agrees on the total and names the
// same version. Anything else starts the body over with a plain request, restart first throwing
// away what sink took; a restart that fails ends the request. The outcome is completed only when
// sink holds the whole body of one version: its length reached, its chunked end read, or a 416
// for the bytes past its end naming the same total and version. Its status is then that of the
// answer the body is of. check, when given, sees the first bytes of every body that starts from
// its beginning before sink does: a body it refuses never reaches sink, ends its try as a busy
// answer does (tried again after the policy's wait) and is not read on.
HttpResponse performHttpRequest(const Text& address, HttpExchange& exchange, const BodySink& sink,
                                const BodyRestart& restart, const BodyStartCheck& check = {});

class RequestTries;
struct TransferResult;

// The same request as performHttpRequest with a sink, made ready to run beside others on a
// transfer loop (web/transfer_loop.h) instead of to its end at once; exchange, sink, restart and
// check must outlive it, and exchange.whileWaiting is not used: the loop's caller has the turns.
// maxTries, when given, caps the policy's tries. Null when the address names nothing to ask.
std::unique_ptr<RequestTries> prepareHttpRequest(const Text& address, HttpExchange& exchange, const BodySink& sink,
                                                 const BodyRestart& restart, const BodyStartCheck& check,
                                                 std::optional<int> maxTries = std::nullopt);
// Fills exchange's outputs from the last try of a prepared request once it is done.
void finishExchange(HttpExchange& exchange, const TransferResult& result);

Bytes httpRequest(const Text& address, HttpExchange& exchange);
// Every optional parameter omitted: a GET over a direct connection.
Bytes httpRequest(const Text& address);

// The body up to its first NUL. Passes every parameter on as supplied, so the request always runs
// through a proxy session, with an empty proxy server when the caller gave none.
Text httpGetText(const Text& address, HttpExchange& exchange);
Text httpGetText(const Text& address);

}  // namespace postpics
