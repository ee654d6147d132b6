#pragma once
// How far the process's peak resident memory grows over a run, for rows whose forum sends more
// than any page or picture holds: a body kept whole shows up as growth of the peak.

#include <cstdint>
#include <optional>

namespace postpics::faults {

// AddressSanitizer keeps freed memory in quarantine and adds shadow memory of its own, so in
// its builds the peak says little about what the program holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakMemoryTellsWhatIsHeld = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeakMemoryTellsWhatIsHeld = false;
#else
constexpr bool kPeakMemoryTellsWhatIsHeld = true;
#endif
#else
constexpr bool kPeakMemoryTellsWhatIsHeld = true;
#endif

class PeakMemoryGrowth {
 public:
  // Starts a new peak at the current resident size, so whatever ran earlier in the process does
  // not hide the growth that follows.
  PeakMemoryGrowth();

  // False when the kernel refused to start a new peak or /proc could not be read.
  bool watching() const { return start_.has_value(); }
  // How far the peak has risen above the start, in bytes; nothing when it cannot be read.
  std::optional<std::int64_t> bytes() const;

 private:
  std::optional<std::int64_t> start_;
};

}  // namespace postpics::faults
