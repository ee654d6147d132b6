#include "web/resumed_body.h"

#include <charconv>
#include <string>

#include "web/header_lines.h"

namespace postpics {
namespace {

constexpr std::string_view kWeakPrefix = "W/";
constexpr std::string_view kByteUnit = "bytes ";

}  // namespace

std::optional<Text> resumeValidator(std::string_view headerBlock) {
  const std::optional<Text> etag = fieldValue(headerBlock, "ETag");
  if (etag && !etag->empty() && !etag->starts_with(kWeakPrefix)) return etag;
  const std::optional<Text> lastModified = fieldValue(headerBlock, "Last-Modified");
  if (lastModified && !lastModified->empty()) return lastModified;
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
