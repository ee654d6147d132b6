/*
 * Byte-counted left, right and middle cuts. A count of zero or less gives empty Text, and a count
 * past the end is clamped rather than failing.
 */
#include "text/cuts.h"

#include <algorithm>

namespace postpics {

int textLength(const Text& t) {
  return static_cast<int>(t.size());
}

Text leftText(const Text& t, int n) {
  if (n <= 0) return Text();
  return t.substr(0, static_cast<std::size_t>(n));
}

Text rightText(const Text& t, int n) {
  if (n <= 0) return Text();
  const std::size_t kept = std::min(t.size(), static_cast<std::size_t>(n));
  return t.substr(t.size() - kept);
}

Text midText(const Text& t, int position, int n) {
  // midText("abc", 3, 5) gives "c", and position 4 gives empty Text.
  if (position < 1 || n <= 0) return Text();
  const std::size_t from = static_cast<std::size_t>(position) - 1;
  if (from >= t.size()) return Text();
  return t.substr(from, static_cast<std::size_t>(n));
}

}  // namespace postpics
