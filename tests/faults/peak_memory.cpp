#include "peak_memory.h"

#include <fstream>

#include "process_status.h"

namespace postpics::faults {
namespace {

// Writing this to /proc/self/clear_refs sets the peak (VmHWM) back to the current resident size.
constexpr const char* kRestartPeak = "5";

// The kernel gives the peak (VmHWM) in kB.
std::optional<std::int64_t> peakResidentBytes() {
  const std::optional<std::int64_t> kilobytes = processStatusNumber("VmHWM:");
  if (!kilobytes) return std::nullopt;
  return *kilobytes * 1024;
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
