#include "web/response_headers.h"

#include "text/cuts.h"
#include "text/markers.h"
#include "text/rewrite.h"
#include "text/search.h"
#include "web/cookies.h"
#include "web/header_lines.h"

namespace postpics {
namespace {

constexpr char kCookieJoin[] = "; ";

// The "name=value" a Set-Cookie line sets. A cookie without attributes runs to the line end,
// so it is cut against a ";" put after the line; a line without "Set-Cookie:" gives "".
Text cookieSetBy(const Text& line) {
  return trimText(textBetween(concatText({line, ";"}), "Set-Cookie:", ";"));
}

}  // namespace

Text rawHeaderText(const std::optional<Text>& block) {
  if (!block || textLength(*block) + 1 > kRawHeaderBufferSize) return blankText(kRawHeaderBufferSize);
  return asText(*block);
}

void applyResponseHeaders(HttpExchange& exchange) {
  exchange.newCookies.clear();
  for (const Text& line : splitText(exchange.rawHeaders, kCrLf)) {
    // Content-Location counts too: any line holding the marker.
    if (findText(line, "Location:") != -1) exchange.redirectLocation = headerValue(line);
    if (findText(line, "Set-Cookie") != -1) exchange.newCookies += concatText({cookieSetBy(line), kCookieJoin});
  }
  exchange.newCookies = leftText(exchange.newCookies, textLength(exchange.newCookies) - textLength(kCookieJoin));
  if (exchange.redirectLocation.empty()) exchange.redirectLocation = exchange.rawHeaders;
  mergeCookies(exchange.cookies, exchange.newCookies);
}

}  // namespace postpics
