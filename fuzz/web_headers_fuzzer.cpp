// What the web request reads from a server and from addresses, on fuzzed bytes: the scan of a
// response's header block, the cookie merging it ends with, the header and URL helpers, and the
// header text a request goes out with.

#include <algorithm>
#include <cstddef>
#include <optional>

#include "fuzz_support.h"
#include "text/cuts.h"
#include "text/rewrite.h"
#include "text/search.h"
#include "web/cookies.h"
#include "web/header_lines.h"
#include "web/http_request.h"
#include "web/request_headers.h"
#include "web/response_headers.h"
#include "web/resumed_body.h"
#include "web/retry_rules.h"
#include "web/url_parts.h"

namespace postpics::fuzz {
namespace {

// The separator mergeCookies joins entries with, also used here to split them apart again.
constexpr char kJoin[] = "; ";

// The kept cookies come back joined by "; ", each entry without spaces, none of them deleted.
void checkCookieSession(const Text& cookies) {
  // An empty session has no entries to check; splitting it could give one empty piece.
  if (cookies.empty()) return;
  for (const Text& entry : splitText(cookies, kJoin)) {
    require(removeSpaces(entry) == entry, "a kept cookie holds no space");
    require(findText(entry, ";") == -1, "a kept cookie is one entry");
    // "=deleted" is 8 bytes, so the last 8 bytes of an entry show whether it carries that value.
    require(rightText(entry, 8) != "=deleted", "a deleted cookie is not kept");
  }
}

// mergeCookies takes both texts by reference: the merged session is left in the first and
// returned, and the second is rewritten without spaces.
void checkMergeCookies(const Text& cookies, const Text& newCookies) {
  Text kept = cookies;
  Text set = newCookies;
  const Text merged = mergeCookies(kept, set);
  require(merged == kept, "mergeCookies returns what it leaves in cookies");
  require(set == removeSpaces(newCookies), "mergeCookies writes the new cookies back without spaces");
  checkCookieSession(merged);

  // Merged again with nothing new, old entries of one name fold into the first.
  Text once = merged;
  Text none;
  // A second merge with no new cookies must still fold away repeated names the first merge kept.
  mergeCookies(once, none);
  TextArray seen;
  for (const Text& entry : splitText(once, kJoin)) {
    const Text name = cookieName(entry);
    // seen holds whole entries, and containsCookieName matches them by name. An entry with no name
    // is not compared.
    require(name.empty() || !containsCookieName(seen, name), "after a merge with nothing new each name is kept once");
    seen.push_back(entry);
  }
}

void checkHeaderScan(const Text& block, const Text& cookies) {
  const Text raw = rawHeaderText(block);
  // A block shorter than kRawHeaderBufferSize comes back as it is; a longer one gives a blank
  // buffer of that size.
  require(textLength(raw) < kRawHeaderBufferSize ? raw == block : raw == blankText(kRawHeaderBufferSize),
          "rawHeaderText keeps a block that fits the buffer and blanks one that does not");
  require(rawHeaderText(std::nullopt) == blankText(kRawHeaderBufferSize), "no block leaves the buffer blank");

  HttpExchange exchange;
  exchange.rawHeaders = block;
  exchange.cookies = cookies;
  // applyResponseHeaders reads rawHeaders and fills newCookies and redirectLocation, and merges
  // into cookies.
  applyResponseHeaders(exchange);
  requireText(exchange.newCookies, "the cookies a response set hold no NUL");
  require(rightText(exchange.newCookies, 2) != kJoin, "the cookies a response set end without a separator");
  if (findText(block, "Location:") == -1) {
    // Without a Location line, the scan leaves the redirect target as the whole block.
    require(exchange.redirectLocation == block, "without a Location line the redirect target is the whole block");
  }
  if (findText(block, "Set-Cookie") == -1) require(exchange.newCookies.empty(), "no Set-Cookie line sets no cookie");
  checkCookieSession(exchange.cookies);
}

// Runs on every line of the block split on CRLF, including empty ones and a last line without a
// break.
void checkLine(const Text& line) {
  const Text value = headerValue(line);
  if (findText(line, ":") == -1) require(value.empty(), "a line without a colon has no value");
  require(trimText(value) == value, "a header value is trimmed");
  require(line.find(value) != Text::npos, "a header value is part of its line");
  const Text name = cookieName(line);
  require(trimText(name) == name && line.find(name) != Text::npos, "a cookie name is the trimmed start of its entry");
  // Whatever name cookieName gives a line, that line must be found by it in a one-entry list.
  require(containsCookieName({line}, name), "an entry has its own name");
}

void checkAddress(const Text& address) {
  const Text host = urlHost(address);
  require(toLower(host) == host, "urlHost gives the host in small letters");
  require(findText(host, ":") == -1, "urlHost without keepPort leaves no port on the host");
  requireText(urlHost(address, true, true), "urlHost with its options holds no NUL");
  const Text path = urlPath(address);
  require(!path.empty() && path.front() == '/', "urlPath starts with a slash");
  require(path == "/" || address.find(path) != Text::npos, "urlPath is the end of the address");
  const int port = urlPort(address);
  // The port check applies only when the host, read with its second option set, shows no colon.
  if (findText(urlHost(address, false, true), ":") == -1) {
    require(port == defaultPort(address), "an address without a port uses the scheme's own");
  }
  // Every address gets 443 or 80, whatever it holds.
  require(defaultPort(address) == (isSecureAddress(address) ? 443 : 80), "https uses 443 and anything else 80");
}

void checkRequestHeaders(const Text& headers, const Text& address, const Text& cookies) {
  const Text agent = requestAgent(headers);
  // The fourth argument makes the search ignore case, so an agent line in any letter case counts
  // as given.
  if (findText(headers, "User-Agent:", 1, true) == -1) {
    require(agent == kDefaultAgent, "no agent line sends the default agent");
  }
  const Text sent = withDefaultHeaders(headers, address, cookies);
  // The fuzzed block serves as the caller's header lines, which must open the sent text unchanged.
  require(sent.compare(0, headers.size(), headers) == 0, "the caller's header lines go first");
  for (const char* marker : {"Referer:", "Accept:", "Accept-Language:", "Content-Type:"}) {
    require(findText(sent, marker) != -1, "every default header line is there");
  }
  if (!cookies.empty()) {
    // "Cookie: " is 8 bytes, so the last textLength(cookies) + 8 bytes must be exactly that line.
    require(rightText(sent, textLength(cookies) + 8) == "Cookie: " + cookies, "the session's cookies go last");
  }
}

// What a cut answer's header block lets the next try send, and the wait it asks for.
void checkResumeAndRetry(const Text& block) {
  if (const std::optional<Text> validator = resumeValidator(block)) {
    require(!validator->empty() && block.find(*validator) != Text::npos, "a validator is a value of the block");
    const Text lines = resumeHeaderLines(1, *validator);
    // Exactly one CR and one LF, found together, means two lines joined by a single CRLF with no
    // break after the second.
    require(std::count(lines.begin(), lines.end(), '\r') == 1 && std::count(lines.begin(), lines.end(), '\n') == 1 &&
                lines.find("\r\n") != Text::npos,
            "a resumed request adds exactly two header lines");
  }
  if (const std::optional<Text> value = fieldValue(block, "Content-Range")) {
    require(block.find(*value) != Text::npos, "a field value is part of its block");
    if (const std::optional<ContentRange> range = contentRangeOf(*value)) {
      require(range->first.has_value() == range->last.has_value(), "a part names both its ends or neither");
      // A range that names its ends must have 0 <= first <= last < total.
      require(!range->first || (*range->first >= 0 && *range->first <= *range->last && *range->last < range->total),
              "a part lies within its total");
    }
  }
  const AnswerHead head = answerHeadOf(block);
  // A chunked answer never carries a Content-Length as well.
  require(!(head.chunked && head.contentLength), "chunked framing leaves no length to trust");
  require(!head.contentLength || *head.contentLength >= 0, "no length is negative");
  if (const std::optional<Text> asked = fieldValue(block, "Retry-After")) {
    // Whatever the Retry-After value, a wait that comes back is never negative.
    if (const auto wait = retryAfterWait(*asked, 1445412480)) require(wait->count() >= 0, "no wait is negative");
  }
}

}  // namespace

// cookies, newCookies and address are drawn first and the block takes every byte left. The block
// is reused as the response header block, as the lines checked one by one, and as the caller's
// request headers.
void fuzzOneInput(FuzzedDataProvider& data) {
  const Text cookies = consumeText(data);
  const Text newCookies = consumeText(data);
  const Text address = consumeText(data);
  const Text block = remainingText(data);
  checkMergeCookies(cookies, newCookies);
  checkHeaderScan(block, cookies);
  checkResumeAndRetry(block);
  for (const Text& line : splitText(block, "\r\n")) checkLine(line);
  checkAddress(address);
  checkRequestHeaders(block, address, cookies);
}

}  // namespace postpics::fuzz
