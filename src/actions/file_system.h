#pragma once
// The few file operations the picture actions need, over POSIX. Folder and file names arrive
// as GBK Text and go to disk as UTF-8, so they read correctly in a Linux file manager.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_types.h"

namespace postpics {

// The on-disk spelling of a GBK name.
std::string fileSystemName(const Text& gbkName);

// An extended attribute of a file, such as "user.xdg.origin.url".
struct FileAttribute {
  std::string name;
  std::string value;
};

// The first bytes of a file, and whether they are all of it.
struct FileStart {
  std::string bytes;
  bool whole = false;
};

class FileSystem {
 public:
  class FileInProgress;

  virtual ~FileSystem() = default;

  // Creates the last level of path. False when it cannot, also when something of that name exists.
  bool createDirectory(const std::filesystem::path& path);
  // True when a file or a directory of that name exists.
  bool exists(const std::filesystem::path& path) const;
  // Starts the file that is to replace the one at path as a whole, or not at all; see below.
  FileInProgress startFile(const std::filesystem::path& path);
  // Removes the temporary files in folder that a save killed or crashed on its way left behind,
  // passing over every one a running save (of this or another copy of the program) still holds.
  void removeLeftovers(const std::filesystem::path& folder);
  // The names of the regular files directly in folder; none when it cannot be read.
  std::vector<std::string> fileNamesIn(const std::filesystem::path& folder) const;
  // Up to count bytes from the start of the regular file at path; none when it cannot be read.
  std::optional<FileStart> readStart(const std::filesystem::path& path, std::size_t count) const;
  // Gives the file at from the name to, only while no file has that name: it never replaces one.
  // The file keeps its attributes; no copy or second link of it is left.
  virtual bool renameIfFree(const std::filesystem::path& from, const std::filesystem::path& to);

 protected:
  struct TemporaryFile {
    int descriptor = -1;  // -1 when it could not be created
    std::filesystem::path path;  // empty while the file has no name at all
  };

  // The steps of a save, each a seam where a test can fail as a read-only folder, a full disk
  // or a broken device would.
  virtual TemporaryFile createTemporaryFile(const std::filesystem::path& folder);
  // A file in folder that has no name until it is given one (O_TMPFILE), so nothing of it lasts
  // when the program dies; -1 where the file system offers no such file.
  virtual int createUnnamedFile(const std::filesystem::path& folder);
  // Where the kernel shows this process's open files by number (/proc/self/fd): the one way to
  // give a file without a name a name. Without it (no /proc mounted) no such file can be kept.
  virtual std::filesystem::path openFileLinks() const;
  virtual bool writeBytes(int descriptor, std::string_view bytes);
  // Waits until every byte written to descriptor is on the disk, and what is needed to read them.
  virtual bool flushToDisk(int descriptor);
  // False where the file system keeps no extended attributes (or refuses this one).
  virtual bool setAttribute(int descriptor, const FileAttribute& attribute);
  virtual bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

 private:
  // The kernel's link to what descriptor has open, under openFileLinks().
  std::filesystem::path openFileLink(int descriptor) const;
  // Links the file without a name open as descriptor to a fresh hidden name in folder, the way
  // O_TMPFILE is made to be linked; the name, or an empty path when it cannot be done.
  std::filesystem::path linkUnnamedFile(int descriptor, const std::filesystem::path& folder);
};

// A file written piece by piece as its bytes arrive, into a temporary file beside its target, and
// renamed over the target only by commit: no half file ever sits under the target's name, and an
// earlier file there stays as it was until then. Left uncommitted, the temporary file is removed
// when this object ends. The temporary file lies in the target's own folder, as a rename cannot
// cross from one file system to another. Where the file system allows, it has no name until
// commit, so a program killed meanwhile leaves nothing; elsewhere it has a hidden name and stays
// locked while it is written, and removeLeftovers clears it up after a kill.
class FileSystem::FileInProgress {
 public:
  ~FileInProgress();
  FileInProgress(const FileInProgress&) = delete;
  FileInProgress& operator=(const FileInProgress&) = delete;

  // False once nothing can come of it: no temporary file could be created, a write failed, or
  // commit has run.
  bool isOpen() const { return temporary_.descriptor >= 0; }
  // Adds bytes at the end. A failed write removes the temporary file at once, giving back the room
  // it took on a full disk; false then and for every later call.
  bool append(std::string_view bytes);
  // Throws away every byte appended so far, so the file can start over. False (and the temporary
  // file removed) when that fails.
  bool restart();
  // Gives the file attributes (as far as the file system keeps them: one that keeps none is no
  // failure), waits until its bytes are on the disk, and only then gives it the target's name,
  // replacing any earlier file there: a power cut never leaves an empty or partial file under the
  // target's name. False on any other failure, the temporary file then removed.
  bool commit(const std::vector<FileAttribute>& attributes = {});

 private:
  friend class FileSystem;
  FileInProgress(FileSystem& fileSystem, TemporaryFile temporary, std::filesystem::path target);

  // Gives a file that has none a fresh hidden name beside the target, for the rename.
  bool nameTemporaryFile();
  // Closes the temporary file if it is still open and removes it.
  void discard();

  FileSystem& fileSystem_;
  TemporaryFile temporary_;  // its path is emptied once nothing is left to remove
  std::filesystem::path target_;
};

}  // namespace postpics
