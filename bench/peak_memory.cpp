#include "bench/peak_memory.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace postpics::bench {
namespace {

constexpr char kPeakLine[] = "VmHWM:";

}  // namespace

long peakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(kPeakLine, 0) == 0) return std::stol(line.substr(sizeof kPeakLine - 1));
  }
  throw std::runtime_error("no VmHWM in /proc/self/status");
}

}  // namespace postpics::bench
