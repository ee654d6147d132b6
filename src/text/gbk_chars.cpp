#include "text/gbk_chars.h"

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

// Candidate byte positions where a match may begin, found without walking characters.
std::size_t nextCandidate(std::string_view haystack, std::string_view needle, std::size_t from, bool ignoreCase) {
  if (!ignoreCase) return haystack.find(needle, from);
  const char lower = foldAsciiCase(needle.front());
  const char upper = (lower >= 'a' && lower <= 'z') ? static_cast<char>(lower - 'a' + 'A') : lower;
  const char bothCases[] = {lower, upper};
  const std::string_view firstBytes(bothCases, 2);
  for (std::size_t pos = haystack.find_first_of(firstBytes, from); pos != kNotFound;
       pos = haystack.find_first_of(firstBytes, pos + 1)) {
    if (matchesAt(haystack, pos, needle, true)) return pos;
  }
  return kNotFound;
}

}  // namespace

std::size_t findFrom(std::string_view haystack, std::string_view needle, std::size_t from, bool ignoreCase,
                     bool stepByChars) {
  if (needle.empty() || from >= haystack.size()) return kNotFound;
  // Jump from candidate to candidate and walk the characters only up to each one, so a
  // long page costs one pass however often the needle's bytes occur inside characters.
  std::size_t walk = from;
  while (true) {
    const std::size_t candidate = nextCandidate(haystack, needle, walk, ignoreCase);
    if (candidate == kNotFound || !stepByChars) return candidate;
    while (walk < candidate) walk = nextChar(haystack, walk);
    if (walk == candidate) return candidate;
    // The candidate was the trail byte of a character; go on from the next character start.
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
