#pragma once
// What a process holds open inside a folder, with a name or without one (O_TMPFILE): read through
// /proc, where a file without a name is still there to look at.

#include <filesystem>
#include <string>
#include <vector>

namespace postpics::fixtures {

// The /proc paths of the files process ("self" or a process id) holds open directly in folder.
inline std::vector<std::filesystem::path> filesHeldOpenIn(const std::string& process,
                                                          const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> held;
  std::error_code error;
  const std::filesystem::path descriptors = std::filesystem::path("/proc") / process / "fd";
  for (auto entry = std::filesystem::directory_iterator(descriptors, error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code unreadable;
    // A file without a name reads as "<folder>/#<inode> (deleted)".
    const std::filesystem::path opened = std::filesystem::read_symlink(entry->path(), unreadable);
    if (!unreadable && opened.parent_path() == folder) held.push_back(entry->path());
  }
  return held;
}

}  // namespace postpics::fixtures
