#include "analysis/page_fetch.h"

#include "window/window_while_waiting.h"

namespace postpics {

namespace {

// Only a 2xx answer is the page: redirects are followed, so a final 3xx leads nowhere, and an
// error page is no post or album.
constexpr long kFirstSuccessStatus = 200;
constexpr long kFirstNonSuccessStatus = 300;

bool pageArrived(const TransferOutcome& outcome) {
  return outcome.completed && outcome.status >= kFirstSuccessStatus && outcome.status < kFirstNonSuccessStatus;
}

}  // namespace

FetchedText fetchText(const Text& address, WindowServices& window) {
  HttpExchange exchange;
  // Supplied though empty, as httpGetText passes it on: the same request the page always was.
  exchange.proxy = Text();
  exchange.whileWaiting = keepWindowAlive(window);
  const HttpResponse response = performHttpRequest(address, exchange);
  if (!pageArrived(response.outcome)) return {};
  return {asText(response.body), true};
}

}  // namespace postpics
