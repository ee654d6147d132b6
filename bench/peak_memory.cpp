/*
 * Reads the VmHWM figure of this process's status in kilobytes, and throws when the line is absent
 * rather than report zero.
 */
#include "bench/peak_memory.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "tests/faults/process_status.h"

namespace postpics::bench {

long peakResidentKilobytes() {
  const std::optional<std::int64_t> kilobytes = processStatusNumber("VmHWM:");
  if (!kilobytes) throw std::runtime_error("no VmHWM in /proc/self/status");
  return static_cast<long>(*kilobytes);
}

}  // namespace postpics::bench
