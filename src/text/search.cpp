/*
 * Searches GBK Text forward from a 1-based start, or backward for the last match inside a leading
 * stretch, both through gbk::findFrom. Equality is a plain byte comparison.
 */
#include "text/search.h"

#include <algorithm>

#include "text/gbk_chars.h"

namespace postpics {

int findText(const Text& haystack, const Text& needle, int start, bool ignoreCase) {
  // A start below 1 counts as 1; start 3 begins at byte index 2.
  const std::size_t from = static_cast<std::size_t>(std::max(start, 1) - 1);
  // Checked before the empty needle, so an empty haystack or a start past its end gives -1 even
  // for an empty needle.
  if (from >= haystack.size()) return -1;
  // An empty needle is found at the very first byte, not at start: callers rely on it.
  if (needle.empty()) return 1;
  const std::size_t match = gbk::findFrom(haystack, needle, from, ignoreCase);
  return match == gbk::kNotFound ? -1 : static_cast<int>(match) + 1;
}

int findTextReverse(const Text& haystack, const Text& needle, int start, bool ignoreCase) {
  std::size_t searched = haystack.size();
  // Start 5 searches only the first 4 bytes; a start of 1 or less searches nothing.
  if (start != kWholeText) searched = start <= 1 ? 0 : std::min(haystack.size(), static_cast<std::size_t>(start) - 1);
  const std::string_view stretch(haystack.data(), searched);
  int last = -1;
  // Each search resumes one character after the last match, so overlapping matches are seen and
  // the last one wins.
  for (std::size_t match = gbk::findFrom(stretch, needle, 0, ignoreCase); match != gbk::kNotFound;
       match = gbk::findFrom(stretch, needle, gbk::nextChar(stretch, match), ignoreCase)) {
    last = static_cast<int>(match) + 1;
  }
  return last;
}

bool textEquals(const Text& a, const Text& b) {
  return a == b;
}

}  // namespace postpics
