/*
 * Turns an HttpExchange into a TransferPlan and runs it through RequestTries. The request either
 * runs to its end here, or is handed back to run on a transfer loop. prepare rewrites
 * exchange.headers and fills exchange.postBytes before anything is sent. After the last try,
 * finishExchange writes the raw header block into the exchange and applies the response headers to
 * it.
 */
#include "web/http_request.h"

#include "text/bytes_ops.h"
#include "web/curl_transfer.h"
#include "web/request_headers.h"
#include "web/request_tries.h"
#include "web/transfer_loop.h"
#include "web/response_headers.h"
#include "web/url_parts.h"

namespace postpics {
namespace {

constexpr int kPostMethod = 1;

TransferTarget targetOf(const Text& address) {
  const int port = urlPort(address);
  // Port 0 (":" with no digits) has always meant the scheme's own port.
  return {isSecureAddress(address), urlHost(address), port == 0 ? defaultPort(address) : port, urlPath(address)};
}

// proxy is the one parameter whose being supplied matters: supplied, even empty, it selects a
// proxy session, which sends http:// addresses through that server (an empty server: directly)
// and https:// addresses directly. The choice is made for the address asked for; the hops of a
// redirect keep it.
std::unique_ptr<RequestTries> prepare(const Text& address, HttpExchange& exchange, const std::optional<Text>& proxy,
                                      const BodyTaker& taker, std::optional<int> maxTries = std::nullopt) {
  const TransferTarget target = targetOf(address);
  // When there is no host name or the port is outside 1..65535, nothing is sent. The exchange's
  // outputs are then left as they were.
  if (!isRequestable(target)) return nullptr;

  TransferPlan plan;
  plan.verb = exchange.method == kPostMethod ? "POST" : "GET";
  // The agent is read from the caller's own lines, before the default lines are appended.
  plan.agent = requestAgent(exchange.headers);
  // The exchange keeps the completed text, so on return the caller sees exactly what was sent.
  exchange.headers = withDefaultHeaders(exchange.headers, address, exchange.cookies);
  plan.headers = exchange.headers;
  if (exchange.method != 0) {
    if (exchange.postBytes.empty()) exchange.postBytes = toBytes(exchange.postText);
    // The plan points into the exchange, so the exchange must outlive the RequestTries. A method
    // of 2 therefore sends GET carrying a body.
    plan.body = &exchange.postBytes;
  }
  plan.followRedirects = !exchange.noRedirect;
  // A supplied but empty proxy, or any https target, leaves httpProxy unset, which means a direct
  // connection.
  if (proxy && !proxy->empty() && !target.secure) plan.httpProxy = *proxy;
  return std::make_unique<RequestTries>(target, std::move(plan), taker, maxTries);
}

HttpResponse performWithProxy(const Text& address, HttpExchange& exchange, const std::optional<Text>& proxy,
                              const BodyTaker& taker = {}) {
  const std::unique_ptr<RequestTries> request = prepare(address, exchange, proxy, taker);
  // An address that cannot be requested returns an empty body with an outcome that is neither
  // completed nor has a status.
  if (!request) return {};
  TransferResult result = runToEnd(*request, &exchange.whileWaiting);
  finishExchange(exchange, result);
  return {std::move(result.body), result.outcome};
}

}  // namespace

std::unique_ptr<RequestTries> prepareHttpRequest(const Text& address, HttpExchange& exchange, const BodySink& sink,
                                                 const BodyRestart& restart, const BodyStartCheck& check,
                                                 std::optional<int> maxTries) {
  return prepare(address, exchange, exchange.proxy, {&sink, &restart, &check}, maxTries);
}

void finishExchange(HttpExchange& exchange, const TransferResult& result) {
  exchange.rawHeaders = rawHeaderText(result.headerBlock);
  applyResponseHeaders(exchange);
}

HttpResponse performHttpRequest(const Text& address, HttpExchange& exchange) {
  return performWithProxy(address, exchange, exchange.proxy);
}

HttpResponse performHttpRequest(const Text& address, HttpExchange& exchange, const BodySink& sink,
                                const BodyRestart& restart, const BodyStartCheck& check) {
  return performWithProxy(address, exchange, exchange.proxy, {&sink, &restart, &check});
}

Bytes httpRequest(const Text& address, HttpExchange& exchange) {
  return performHttpRequest(address, exchange).body;
}

Bytes httpRequest(const Text& address) {
  // A default HttpExchange sends GET with no body, no cookies and no proxy, and its outputs are
  // discarded.
  HttpExchange unseen;
  return httpRequest(address, unseen);
}

Text httpGetText(const Text& address, HttpExchange& exchange) {
  // value_or makes the proxy always supplied, so an absent proxy becomes an empty server.
  return asText(performWithProxy(address, exchange, exchange.proxy.value_or(Text())).body);
}

Text httpGetText(const Text& address) {
  HttpExchange unseen;
  return httpGetText(address, unseen);
}

}  // namespace postpics
