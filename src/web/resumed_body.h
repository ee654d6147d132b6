#pragma once
// What an answer says of the body it carries, as far as taking the body in parts goes: the
// version it is of, its length, and where a part of it lies in the whole.

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/text_types.h"

namespace postpics {

// The version the answer in headerBlock names, in the form If-Range sends back: its ETag when
// strong, its Last-Modified when it has no ETag at all. None otherwise: a weak ETag does not pin
// the bytes, and a Last-Modified beside it cannot say more than the ETag does.
std::optional<Text> resumeValidator(std::string_view headerBlock);

// "Range: bytes=<from>-" and "If-Range: <validator>", joined by CR LF: the rest of the body from
// byte from, or the whole body when the version has changed since.
Text resumeHeaderLines(std::int64_t from, const Text& validator);

// A Content-Range value "bytes <first>-<last>/<total>", or "bytes */<total>" for the answer to a
// range past the end (first and last then none). A total of "*" is no total: a part that cannot
// say where the whole ends proves nothing about it.
struct ContentRange {
  std::optional<std::int64_t> first;
  std::optional<std::int64_t> last;
  std::int64_t total = 0;
};
// None unless the value is exactly one of the two forms above, in numbers that fit, with
// first <= last < total.
std::optional<ContentRange> contentRangeOf(std::string_view value);

// What the header block of one answer says of its body.
struct AnswerHead {
  long status = 0;                            // 0 when the status line names none
  std::optional<Text> validator;              // as resumeValidator
  std::optional<std::int64_t> contentLength;  // none when absent, unreadable, or under chunked framing
  bool chunked = false;                       // Transfer-Encoding ends in chunked: the end is marked
  std::optional<Text> contentRange;           // the raw value, when there is one
  std::optional<Text> contentType;            // the raw value, when there is one
};
AnswerHead answerHeadOf(std::string_view headerBlock);

// 503 from "HTTP/1.1 503 Service Unavailable"; 0 when the line names none.
long statusOf(std::string_view statusLine);

}  // namespace postpics
