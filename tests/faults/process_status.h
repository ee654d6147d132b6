#pragma once
// This process's own figures as the kernel keeps them in /proc/self/status: the peak resident
// memory for the fault suite and the benchmarks, the thread count for tests of work done aside.
// Header-only, so the benchmarks use it without the test suite's libraries.

#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace postpics {

// The number after key on its line ("VmHWM:" gives kB, "Threads:" a count); nothing when the line
// is missing or holds no number.
inline std::optional<std::int64_t> processStatusNumber(std::string_view key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with(key)) continue;
    const std::size_t digits = line.find_first_not_of(" \t", key.size());
    if (digits == std::string::npos) return std::nullopt;
    std::int64_t value = 0;
    const char* end = line.data() + line.size();
    if (std::from_chars(line.data() + digits, end, value).ec != std::errc()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace postpics
