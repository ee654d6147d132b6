/*
 * Reads every entry below a root into a sorted map, from the relative path to the file's bytes or
 * to nothing for a folder, and turns two such maps into readable lines. Because std::map is
 * ordered, differences lists missing and changed paths in path order, followed by the extra ones.
 */
#include "disk_image.h"

#include "actions/scratch_files.h"

namespace postpics::faults {
namespace {

std::string describe(const std::optional<std::string>& entry) {
  return entry ? "a file of " + std::to_string(entry->size()) + " bytes" : "a folder";
}

}  // namespace

DiskImage imageOf(const std::filesystem::path& root) {
  DiskImage image;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = entry.path().lexically_relative(root).string();
    // Each file is read whole into memory.
    image[relative] = entry.is_directory() ? std::nullopt : std::optional(fixtures::readFile(entry.path()));
  }
  return image;
}

std::vector<std::string> differences(const DiskImage& expected, const DiskImage& actual) {
  std::vector<std::string> lines;
  for (const auto& [path, entry] : expected) {
    const auto found = actual.find(path);
    if (found == actual.end()) {
      lines.push_back(path + ": missing, expected " + describe(entry));
    } else if (found->second != entry) {
      lines.push_back(path + ": expected " + describe(entry) + ", found " + describe(found->second) +
                      (entry && found->second ? " with other bytes" : ""));
    }
  }
  for (const auto& [path, entry] : actual) {
    if (!expected.contains(path)) lines.push_back(path + ": unexpected " + describe(entry));
  }
  return lines;
}

}  // namespace postpics::faults
