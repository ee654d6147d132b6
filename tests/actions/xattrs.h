#pragma once
// The extended attributes of files on disk, read back as a file manager reads them.

#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace postpics::fixtures {

// The value of attribute name of the file at path; none when it has no such attribute.
inline std::optional<std::string> attributeOf(const std::filesystem::path& path, const char* name) {
  char value[4096];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

// Whether files in folder can carry user attributes at all: a tmpfs of an older kernel cannot.
inline bool keepsUserAttributes(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / ".attribute-probe";
  std::ofstream(probe).put('p');
  const bool kept = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  std::filesystem::remove(probe);
  return kept;
}

}  // namespace postpics::fixtures
