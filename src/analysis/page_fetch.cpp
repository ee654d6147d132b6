#include "analysis/page_fetch.h"

#include "web/http_status.h"
#include "window/window_while_waiting.h"

namespace postpics {

namespace {

bool pageArrived(const TransferOutcome& outcome) {
  return outcome.completed && isSuccessStatus(outcome.status);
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
