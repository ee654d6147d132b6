#pragma once
// The few file operations the picture actions need, over POSIX. Folder and file names arrive
// as GBK Text and go to disk as UTF-8, so they read correctly in a Linux file manager.

#include <filesystem>
#include <string>
#include <string_view>

#include "text/text_types.h"

namespace postpics {

// The on-disk spelling of a GBK name.
std::string fileSystemName(const Text& gbkName);

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates the last level of path. False when it cannot, also when something of that name exists.
  bool createDirectory(const std::filesystem::path& path);
  // True when a file or a directory of that name exists.
  bool exists(const std::filesystem::path& path) const;
  // Replaces the file at path with bytes as a whole, or not at all: the bytes go to a temporary
  // file beside it, which is renamed over the target only once written (and, when it replaces an
  // earlier file, flushed to disk). On any failure the temporary file is removed and an earlier
  // file under that name stays as it was.
  bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

 protected:
  struct TemporaryFile {
    int descriptor = -1;  // -1 when it could not be created
    std::filesystem::path path;
  };

  // The steps of a save, each a seam where a test can fail as a read-only folder, a full disk
  // or a broken device would.
  virtual TemporaryFile createTemporaryFile(const std::filesystem::path& folder);
  virtual bool writeBytes(int descriptor, std::string_view bytes);
  virtual bool flushToDisk(int descriptor);
  virtual bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to);
};

}  // namespace postpics
