#include "peak_memory.h"

#include <fstream>
#include <limits>
#include <string>

namespace postpics::faults {
namespace {

// Writing this to /proc/self/clear_refs sets the peak (VmHWM) back to the current resident size.
constexpr const char* kRestartPeak = "5";

// VmHWM of /proc/self/status, which the kernel gives in kB.
std::optional<std::int64_t> peakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      std::int64_t kilobytes = 0;
      if (status >> kilobytes) return kilobytes * 1024;
      return std::nullopt;
    }
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return std::nullopt;
}

bool restartPeak() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << kRestartPeak;
  clearRefs.flush();
  return clearRefs.good();
}

}  // namespace

PeakMemoryGrowth::PeakMemoryGrowth() {
  if (restartPeak()) start_ = peakResidentBytes();
}

std::optional<std::int64_t> PeakMemoryGrowth::bytes() const {
  const std::optional<std::int64_t> peak = peakResidentBytes();
  if (!start_ || !peak) return std::nullopt;
  return *peak - *start_;
}

}  // namespace postpics::faults
