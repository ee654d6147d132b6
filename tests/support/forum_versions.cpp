#include "support/forum_versions.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace postpics::testsupport {
namespace {

struct ByteRange {
  std::size_t first = 0;
  std::optional<std::size_t> last;
};

std::optional<std::size_t> number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "bytes=N-" or "bytes=N-M"; anything else is no range this forum takes.
std::optional<ByteRange> rangeOf(std::string_view value) {
  constexpr std::string_view kUnit = "bytes=";
  if (!value.starts_with(kUnit)) return std::nullopt;
  value.remove_prefix(kUnit.size());
  const auto dash = value.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto first = number(value.substr(0, dash));
  if (!first) return std::nullopt;
  if (dash + 1 == value.size()) return ByteRange{*first, std::nullopt};
  const auto last = number(value.substr(dash + 1));
  if (!last || *last < *first) return std::nullopt;
  return ByteRange{*first, last};
}

bool namesCurrentVersion(const std::string& ifRange, const Reply& reply) {
  for (const auto& [name, value] : reply.headers) {
    if ((name == "ETag" || name == "Last-Modified") && value == ifRange) return true;
  }
  return false;
}

Reply part(Reply whole, const ByteRange& range) {
  const std::size_t size = whole.body.size();
  if (range.first >= size) {
    whole.status = 416;
    whole.reason = "Range Not Satisfiable";
    whole.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    whole.body.clear();
    return whole;
  }
  const std::size_t last = std::min(range.last.value_or(size - 1), size - 1);
  whole.status = 206;
  whole.reason = "Partial Content";
  const std::string span = std::to_string(range.first) + "-" + std::to_string(last);
  whole.headers.emplace_back("Content-Range", "bytes " + span + "/" + std::to_string(size));
  whole.body = whole.body.substr(range.first, last - range.first + 1);
  return whole;
}

}  // namespace

std::string etagOf(const Versioning& versioning, int answerNumber) {
  return "\"v" + std::to_string(versioning.newEtagEachAnswer ? answerNumber : 1) + "\"";
}

Reply versioned(Reply healthy, const RecordedRequest& request, const Versioning& versioning, int answerNumber) {
  if (healthy.status != 200) return healthy;
  if (versioning.strongEtag) healthy.headers.emplace_back("ETag", etagOf(versioning, answerNumber));
  if (versioning.lastModified) healthy.headers.emplace_back("Last-Modified", kLastModified);
  const std::optional<ByteRange> range = rangeOf(request.header("Range"));
  // A body sent in repeats is never cut into parts: it stands for answers too large to hold.
  if (!versioning.honourRanges || !range || healthy.repeats != 1) return healthy;
  if (request.hasHeader("If-Range") && !namesCurrentVersion(request.header("If-Range"), healthy)) return healthy;
  return part(std::move(healthy), *range);
}

}  // namespace postpics::testsupport
