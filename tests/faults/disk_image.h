#pragma once
// Every file and folder below a root with the bytes of each file, and what differs between two
// such images: enough to tell that a run wrote exactly what it should have and nothing else.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace postpics::faults {

// Path relative to the root -> the file's bytes, or nothing for a folder.
using DiskImage = std::map<std::string, std::optional<std::string>>;

DiskImage imageOf(const std::filesystem::path& root);

// One line per path that is missing from actual, extra in it or different; empty when they agree.
std::vector<std::string> differences(const DiskImage& expected, const DiskImage& actual);

}  // namespace postpics::faults
