/*
 * Reads what one answer's header block says about its body: status, version validator, framing,
 * length, Content-Range and type. It also builds the Range and If-Range lines for a resumed try.
 * The helpers reject any value that is not strictly well formed, so a malformed header gives none
 * rather than a partial number.
 */
#include "web/resumed_body.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "web/header_lines.h"

namespace postpics {
namespace {

constexpr std::string_view kWeakPrefix = "W/";
constexpr std::string_view kByteUnit = "bytes ";
constexpr std::string_view kUnknownTotal = "*";
constexpr std::string_view kChunked = "chunked";

// A value that can go out as it came: not empty, and no control byte that could break the
// If-Range line into lines of the server's making.
bool sendable(const std::optional<Text>& value) {
  // Bytes below 0x20 and 0x7f are refused, so a value holding CR or LF is never sent back.
  return value && !value->empty() &&
         std::none_of(value->begin(), value->end(), [](unsigned char byte) { return byte < 0x20 || byte == 0x7f; });
}

// Plain decimal digits that fit; a sign, a blank or anything else makes it no number.
std::optional<std::int64_t> digitsValue(std::string_view text) {
  // The digit check comes before from_chars because from_chars alone would accept a leading minus
  // sign.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A digit run too large for int64, such as twenty nines, fails here as out of range.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool endsWithChunked(std::string_view codings) {
  while (!codings.empty() && (codings.back() == ' ' || codings.back() == '\t')) codings.remove_suffix(1);
  if (codings.size() < kChunked.size()) return false;
  const std::string_view last = codings.substr(codings.size() - kChunked.size());
  const bool named = std::equal(last.begin(), last.end(), kChunked.begin(),
                                [](unsigned char a, unsigned char b) { return std::tolower(a) == b; });
  const std::string_view before = codings.substr(0, codings.size() - kChunked.size());
  // The byte before the name must be a separator: "gzip, chunked" counts, "xchunked" does not.
  return named && (before.empty() || before.back() == ',' || before.back() == ' ' || before.back() == '\t');
}

}  // namespace

std::optional<Text> resumeValidator(std::string_view headerBlock) {
  const std::optional<Text> etag = fieldValue(headerBlock, "ETag");
  // A present ETag that is weak or unsendable gives none, with no fallback to Last-Modified.
  if (etag) {
    if (sendable(etag) && !etag->starts_with(kWeakPrefix)) return etag;
    return std::nullopt;
  }
  const std::optional<Text> lastModified = fieldValue(headerBlock, "Last-Modified");
  if (sendable(lastModified)) return lastModified;
  return std::nullopt;
}

Text resumeHeaderLines(std::int64_t from, const Text& validator) {
  // From 1000 with validator "abc", this gives "Range: bytes=1000-", then CR LF, then "If-Range:
  // abc", with no trailing CR LF.
  return "Range: bytes=" + std::to_string(from) + "-\r\nIf-Range: " + validator;
}

std::optional<ContentRange> contentRangeOf(std::string_view value) {
  // The unit must be exactly "bytes " with a single space, matched case-sensitively.
  if (!value.starts_with(kByteUnit)) return std::nullopt;
  value.remove_prefix(kByteUnit.size());
  const std::size_t slash = value.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view span = value.substr(0, slash);
  const std::optional<std::int64_t> total = digitsValue(value.substr(slash + 1));
  if (!total) return std::nullopt;
  if (span == kUnknownTotal) return ContentRange{std::nullopt, std::nullopt, *total};
  const std::size_t dash = span.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<std::int64_t> first = digitsValue(span.substr(0, dash));
  const std::optional<std::int64_t> last = digitsValue(span.substr(dash + 1));
  // "bytes 100-199/200" passes; "bytes 100-200/200" fails because last must stay below total.
  if (!first || !last || *first > *last || *last >= *total) return std::nullopt;
  return ContentRange{first, last, *total};
}

AnswerHead answerHeadOf(std::string_view headerBlock) {
  AnswerHead head;
  // The status line runs up to the first CR, because the block is joined with CR LF.
  head.status = statusOf(headerBlock.substr(0, headerBlock.find('\r')));
  head.validator = resumeValidator(headerBlock);
  const std::optional<Text> codings = fieldValue(headerBlock, "Transfer-Encoding");
  head.chunked = codings && endsWithChunked(*codings);
  // Under chunked framing, any Content-Length is ignored.
  if (const std::optional<Text> length = fieldValue(headerBlock, "Content-Length"); length && !head.chunked) {
    head.contentLength = digitsValue(*length);
  }
  head.contentRange = fieldValue(headerBlock, "Content-Range");
  head.contentType = fieldValue(headerBlock, "Content-Type");
  return head;
}

long statusOf(std::string_view statusLine) {
  const std::size_t space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  long status = 0;
  // Digits are read from just after the first space up to the next non-digit; when none parse,
  // status stays 0.
  std::from_chars(statusLine.data() + space + 1, statusLine.data() + statusLine.size(), status);
  return status;
}

}  // namespace postpics
