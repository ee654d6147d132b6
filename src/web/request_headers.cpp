#include "web/request_headers.h"

#include "text/markers.h"
#include "text/rewrite.h"
#include "text/search.h"
#include "web/header_lines.h"
#include "web/url_parts.h"

namespace postpics {
namespace {

constexpr char kAgentMarker[] = "User-Agent:";

struct DefaultLine {
  const char* marker;  // searched with case; the line is added only when it is missing
  const char* line;
};

// After the Referer line, in the order they are added.
constexpr DefaultLine kDefaultLines[] = {
    {"Accept:", "Accept: */*"},
    {"Accept-Language:", "Accept-Language: zh-cn"},
    // Sent with GET as well: the forum has always received it on every request.
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded"},
};

Text appendLine(const Text& headers, const Text& line) {
  if (headers.empty()) return line;
  return concatText({headers, kCrLf, line});
}

}  // namespace

Text requestAgent(const Text& headers) {
  if (findText(headers, kAgentMarker, 1, true) == -1) return kDefaultAgent;
  const Text agent = trimText(textBetween(headers, kAgentMarker, kCrLf));
  // A User-Agent line at the very end has no line end to stop at.
  return agent.empty() ? headerValue(headers) : agent;
}

Text withDefaultHeaders(const Text& headers, const Text& address, const Text& cookies) {
  Text completed = headers;
  // The address comes from pages and album answers: a line break in it must not start a header
  // line of its own, so its control bytes go out escaped.
  if (findText(completed, "Referer:") == -1) {
    completed = appendLine(completed, concatText({"Referer: ", escapeControlBytes(address, false)}));
  }
  for (const DefaultLine& defaultLine : kDefaultLines) {
    if (findText(completed, defaultLine.marker) == -1) completed = appendLine(completed, defaultLine.line);
  }
  // Even when the caller's lines hold a Cookie line already: the session's cookies always go along.
  if (!cookies.empty()) completed = appendLine(completed, concatText({"Cookie: ", cookies}));
  return completed;
}

}  // namespace postpics
