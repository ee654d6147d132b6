/*
 * Turns a path's healthy 200 answer into what a versioned server would send, per Versioning. It
 * adds ETag and Last-Modified, swaps in other bytes after replacedAfter answers, and answers a
 * Range request with a 206 part or a 416. versionOf picks the version from the answer number and
 * rangeOf parses the Range header. namesCurrentVersion checks If-Range against the validators just
 * added, and part cuts the body and applies the ways hosts get parts wrong.
 */
#include "support/forum_versions.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace postpics::testsupport {
namespace {

struct ByteRange {
  std::size_t first = 0;
  std::optional<std::size_t> last;
};

// Rejects empty text, signs, trailing bytes and values that overflow size_t.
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
  // "bytes=500-" leaves last unset: the part runs to the end of the body.
  if (dash + 1 == value.size()) return ByteRange{*first, std::nullopt};
  const auto last = number(value.substr(dash + 1));
  // "bytes=9-3" is refused, so a part never ends before it starts.
  if (!last || *last < *first) return std::nullopt;
  return ByteRange{*first, last};
}

int versionOf(const Versioning& versioning, int answerNumber) {
  if (versioning.newEtagEachAnswer) return answerNumber;
  // Without newEtagEachAnswer, replacedAfter 3 makes answers 1 to 3 version 1 and answer 4 onward
  // version 2; replacedAfter 0 keeps every answer at 1.
  return versioning.replacedAfter > 0 && answerNumber > versioning.replacedAfter ? 2 : 1;
}

bool namesCurrentVersion(const std::string& ifRange, const Reply& reply) {
  for (const auto& [name, value] : reply.headers) {
    // The match is exact, so a weak W/ ETag matches only an If-Range that names it weakly too.
    if ((name == "ETag" || name == "Last-Modified") && value == ifRange) return true;
  }
  return false;
}

Reply part(Reply whole, const ByteRange& range, const Versioning& versioning) {
  const std::size_t size = whole.body.size();
  // A start at or past the end, e.g. "bytes=100-" of a 100-byte body, gets 416 with the body
  // dropped.
  if (range.first >= size || versioning.refuseRanges) {
    whole.status = 416;
    whole.reason = "Range Not Satisfiable";
    if (!versioning.bareRangeNotSatisfiable) whole.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    whole.body.clear();
    return whole;
  }
  // partStartsEarlier moves the start back, but never below byte 0.
  const std::size_t first = range.first - std::min(range.first, versioning.partStartsEarlier);
  // An end past the body is clamped to its last byte; with partCap 10 and first 0, last is at most
  // 9.
  std::size_t last = std::min(range.last.value_or(size - 1), size - 1);
  if (versioning.partCap > 0) last = std::min(last, first + versioning.partCap - 1);
  whole.status = 206;
  whole.reason = "Partial Content";
  if (versioning.weakEtagOnParts) {
    for (auto& [name, value] : whole.headers) {
      if (name == "ETag") value = "W/" + value;
    }
  }
  const std::string span = std::to_string(first) + "-" + std::to_string(last);
  const std::string total = std::to_string(size + versioning.misstatedTotal);
  whole.headers.emplace_back("Content-Range", "bytes " + span + "/" + total);
  whole.body = whole.body.substr(first, last - first + 1);
  return whole;
}

}  // namespace

std::string etagOf(const Versioning& versioning, int answerNumber) {
  return "\"v" + std::to_string(versionOf(versioning, answerNumber)) + "\"";
}

std::string bodyOfVersion(const std::string& first, int version) {
  std::string body = first;
  // Adding version - 1 to each byte leaves version 1 unchanged and shifts every byte of version 2
  // by one, wrapping around.
  for (char& byte : body) byte = static_cast<char>(byte + version - 1);
  return body;
}

Reply versioned(Reply healthy, const RecordedRequest& request, const Versioning& versioning, int answerNumber) {
  // Answers other than 200 get no validators, no other bytes and no parts.
  if (healthy.status != 200) return healthy;
  const int version = versionOf(versioning, answerNumber);
  // Bytes change only when replacedAfter is set; newEtagEachAnswer alone renames the version
  // without changing the body.
  if (versioning.replacedAfter > 0) healthy.body = bodyOfVersion(healthy.body, version);
  if (versioning.strongEtag) healthy.headers.emplace_back("ETag", etagOf(versioning, answerNumber));
  if (versioning.weakEtag) healthy.headers.emplace_back("ETag", "W/" + etagOf(versioning, answerNumber));
  if (versioning.lastModified) {
    healthy.headers.emplace_back("Last-Modified", version == 1 ? kLastModified : kLaterLastModified);
  }
  const std::optional<ByteRange> range = rangeOf(request.header("Range"));
  // A body sent in repeats is never cut into parts: it stands for answers too large to hold.
  if (healthy.repeats != 1) return healthy;
  if (!range) {
    // unaskedPart 4 answers a request without Range with bytes 0 to 3 as a 206.
    if (versioning.unaskedPart == 0) return healthy;
    return part(std::move(healthy), {0, versioning.unaskedPart - 1}, versioning);
  }
  if (!versioning.honourRanges) return healthy;
  // A request without If-Range always gets its part; with one, only when it equals an ETag or
  // Last-Modified this answer carries, unless ignoreIfRange.
  const bool sameVersion = !request.hasHeader("If-Range") || versioning.ignoreIfRange ||
                           namesCurrentVersion(request.header("If-Range"), healthy);
  if (!sameVersion) return healthy;
  return part(std::move(healthy), *range, versioning);
}

}  // namespace postpics::testsupport
