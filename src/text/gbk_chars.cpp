#include "text/gbk_chars.h"

#include <string.h>

#include <algorithm>
#include <string>

namespace postpics::gbk {
namespace {

bool matchesAt(std::string_view haystack, std::size_t pos, std::string_view needle, bool ignoreCase) {
  if (haystack.size() - pos < needle.size()) return false;
  if (!ignoreCase) return haystack.compare(pos, needle.size(), needle) == 0;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (foldAsciiCase(haystack[pos + i]) != foldAsciiCase(needle[i])) return false;
  }
  return true;
}

// The first place from `from` on that holds one or the other byte; kNotFound when none does.
// Each is found by memchr, stretch by stretch, so neither is looked for far past the other:
// string_view::find_first_of would test every byte against both, one byte at a time.
std::size_t findEitherByte(std::string_view haystack, char one, char other, std::size_t from) {
  constexpr std::size_t kStretch = 4096;
  for (std::size_t start = from; start < haystack.size(); start += kStretch) {
    const std::string_view stretch = haystack.substr(start, kStretch);
    const std::size_t oneAt = std::min(stretch.find(one), stretch.size());
    const std::size_t otherAt = stretch.substr(0, oneAt).find(other);
    if (otherAt != std::string_view::npos) return start + otherAt;
    if (oneAt < stretch.size()) return start + oneAt;
  }
  return kNotFound;
}

// Candidate byte positions where a match may begin, found without walking characters.
std::size_t nextCandidate(std::string_view haystack, std::string_view needle, std::size_t from, bool ignoreCase) {
  if (!ignoreCase) {
    // glibc's memmem, which skips far faster than string_view::find when the needle's first byte
    // is common (a quote in a page full of HTML attributes).
    const void* match = memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return match == nullptr ? kNotFound : static_cast<std::size_t>(static_cast<const char*>(match) - haystack.data());
  }
  const char lower = foldAsciiCase(needle.front());
  const char upper = (lower >= 'a' && lower <= 'z') ? static_cast<char>(lower - 'a' + 'A') : lower;
  for (std::size_t pos = findEitherByte(haystack, lower, upper, from); pos != kNotFound;
       pos = findEitherByte(haystack, lower, upper, pos + 1)) {
    if (matchesAt(haystack, pos, needle, true)) return pos;
  }
  return kNotFound;
}

// Whether pos starts a character of the walk that began at the character start walk (<= pos).
// A byte below 0x80 always ends a character (an ASCII one, or the trail of a double-byte one), so
// only the run of lead-range bytes right before pos decides: they pair up into characters, and
// pos starts one when the run is even. Looking back no further than walk keeps this cheap.
bool startsCharacter(std::string_view haystack, std::size_t walk, std::size_t pos) {
  std::size_t runStart = pos;
  while (runStart > walk && isLeadByte(haystack[runStart - 1])) --runStart;
  return (pos - runStart) % 2 == 0;
}

}  // namespace

std::size_t findFrom(std::string_view haystack, std::string_view needle, std::size_t from, bool ignoreCase,
                     bool stepByChars) {
  if (needle.empty() || from >= haystack.size()) return kNotFound;
  // Jump from candidate to candidate and settle only whether each one starts a character, never
  // walking the characters in between one by one: a long page costs little more than a byte
  // search, however often the needle's bytes occur inside characters.
  std::size_t walk = from;
  while (true) {
    const std::size_t candidate = nextCandidate(haystack, needle, walk, ignoreCase);
    if (candidate == kNotFound || !stepByChars || startsCharacter(haystack, walk, candidate)) return candidate;
    // The candidate was the trail byte of a character, so the next character starts right after it.
    walk = candidate + 1;
  }
}

std::string replaceMatches(std::string_view haystack, std::string_view find, std::string_view replacement,
                           int start, int count, bool ignoreCase, bool stepByChars) {
  const std::size_t from = static_cast<std::size_t>(std::max(start, 1) - 1);
  if (haystack.empty() || find.empty() || from >= haystack.size() || count == 0) return std::string(haystack);
  std::string result(haystack.substr(0, from));
  std::size_t copied = from;
  for (int done = 0; count < 0 || done < count; ++done) {
    const std::size_t match = findFrom(haystack, find, copied, ignoreCase, stepByChars);
    if (match == kNotFound) break;
    result.append(haystack.substr(copied, match - copied));
    result.append(replacement);
    copied = match + find.size();
  }
  result.append(haystack.substr(copied));
  return result;
}

}  // namespace postpics::gbk
