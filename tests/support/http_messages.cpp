/*
 * Reads recorded requests and builds the replies the local forum sends. Header lookups match names
 * ignoring ASCII case and trim spaces and tabs around names and values. Query lookup works on the
 * raw target, with no percent-decoding. The Reply factories start from a text reply and then set
 * status, reason and extra headers.
 */
#include "support/http_messages.h"

#include <algorithm>
#include <cctype>

namespace postpics::testsupport {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator std::equal also requires equal lengths, so a name that is only a prefix does
  // not match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Text made only of spaces and tabs trims to empty.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The line's value when its name is name; nothing otherwise.
bool headerNameIs(std::string_view line, std::string_view name, std::string_view& value) {
  const auto colon = line.find(':');
  // A line without ':' names no header.
  if (colon == std::string_view::npos || !sameIgnoringCase(trimmed(line.substr(0, colon)), name)) return false;
  value = trimmed(line.substr(colon + 1));
  return true;
}

const char* redirectReason(int status) {
  switch (status) {
    case 301: return "Moved Permanently";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    // 302 and any status not listed here get "Found".
    default: return "Found";
  }
}

}  // namespace

std::string RecordedRequest::header(std::string_view name) const {
  std::string_view value;
  for (const std::string& line : headerLines) {
    // Only the first line with the name counts, so later values of a repeated header are never
    // returned.
    if (headerNameIs(line, name, value)) return std::string(value);
  }
  return "";
}

bool RecordedRequest::hasHeader(std::string_view name) const {
  std::string_view value;
  return std::any_of(headerLines.begin(), headerLines.end(),
                     [&](const std::string& line) { return headerNameIs(line, name, value); });
}

std::string RecordedRequest::queryValue(std::string_view key) const {
  const auto question = target.find('?');
  if (question == std::string::npos) return "";
  std::string_view query = std::string_view(target).substr(question + 1);
  while (!query.empty()) {
    const std::string_view pair = query.substr(0, query.find('&'));
    const auto equals = pair.find('=');
    // A pair without '=' yields "", the same as an absent key; for "a=1&b=2" and key "b" the first
    // pair is skipped and "2" returned.
    if (pair.substr(0, equals) == key) return equals == std::string_view::npos ? "" : std::string(pair.substr(equals + 1));
    // The last pair has no '&' after it; min keeps the prefix removal from running past the end of
    // the query.
    query.remove_prefix(std::min(query.size(), pair.size() + 1));
  }
  return "";
}

std::string RecordedRequest::wireText() const {
  std::string text = requestLine + "\r\n";
  for (const std::string& line : headerLines) text += line + "\r\n";
  // The blank line separates the headers from the body, as in HTTP/1.1.
  return text + "\r\n" + body;
}

bool Reply::hasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& header) { return sameIgnoringCase(header.first, name); });
}

bool Reply::announcesClose() const {
  return std::any_of(headers.begin(), headers.end(), [](const auto& header) {
    // The value is trimmed and compared ignoring case, so "Connection:  Close" counts.
    return sameIgnoringCase(header.first, "Connection") && sameIgnoringCase(trimmed(header.second), "close");
  });
}

Reply Reply::text(std::string body, std::string contentType) {
  Reply reply;
  reply.headers = {{"Content-Type", std::move(contentType)}};
  reply.body = std::move(body);
  return reply;
}

Reply Reply::redirect(std::string location, int status) {
  Reply reply = text("Moved to " + location);
  reply.status = status;
  reply.reason = redirectReason(status);
  reply.headers.emplace_back("Location", std::move(location));
  return reply;
}

Reply Reply::notFound() {
  Reply reply = text("not found");
  reply.status = 404;
  reply.reason = "Not Found";
  return reply;
}

Reply Reply::serverError() {
  Reply reply = text("internal error");
  reply.status = 500;
  reply.reason = "Internal Server Error";
  return reply;
}

Reply Reply::echo(const RecordedRequest& request) { return text(request.wireText()); }

}  // namespace postpics::testsupport
