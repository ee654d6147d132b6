#include "web/resumed_body.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "web/header_lines.h"

namespace postpics {
namespace {

constexpr std::string_view kWeakPrefix = "W/";
constexpr std::string_view kByteUnit = "bytes ";

// A value that can go out as it came: not empty, and no control byte that could break the
// If-Range line into lines of the server's making.
bool sendable(const std::optional<Text>& value) {
  return value && !value->empty() &&
         std::none_of(value->begin(), value->end(), [](unsigned char byte) { return byte < 0x20 || byte == 0x7f; });
}

}  // namespace

std::optional<Text> resumeValidator(std::string_view headerBlock) {
  const std::optional<Text> etag = fieldValue(headerBlock, "ETag");
  if (sendable(etag) && !etag->starts_with(kWeakPrefix)) return etag;
  const std::optional<Text> lastModified = fieldValue(headerBlock, "Last-Modified");
  if (sendable(lastModified)) return lastModified;
  return std::nullopt;
}

Text resumeHeaderLines(std::int64_t from, const Text& validator) {
  return "Range: bytes=" + std::to_string(from) + "-\r\nIf-Range: " + validator;
}

bool partStartsAt(std::string_view headerBlock, std::int64_t from) {
  const std::optional<Text> range = fieldValue(headerBlock, "Content-Range");
  if (!range || !range->starts_with(kByteUnit)) return false;
  const std::string_view span = std::string_view(*range).substr(kByteUnit.size());
  std::int64_t first = -1;
  const auto [end, error] = std::from_chars(span.data(), span.data() + span.size(), first);
  return error == std::errc() && end != span.data() + span.size() && *end == '-' && first == from;
}

}  // namespace postpics
