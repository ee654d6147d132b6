#pragma once
// Sums of lengths that come from a server. Any of them may be as large as a header line can
// write it; a sum that does not fit is no length at all, never one that wrapped around.

#include <cstdint>
#include <limits>
#include <optional>

namespace postpics {

// a + b, or none when it would not fit.
inline std::optional<std::int64_t> checkedSum(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

// a + b for a count that only grows: it stops at the largest value instead of wrapping.
inline std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
  return checkedSum(a, b).value_or(std::numeric_limits<std::int64_t>::max());
}

}  // namespace postpics
