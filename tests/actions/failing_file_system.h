#pragma once
// The real file layer with one step of a save made to fail, as a full disk, a read-only folder,
// a broken device or a file system without extended attributes would make it fail; and the real
// layer on a file system that offers no files without a name, as some network and older file
// systems do.

#include <cerrno>
#include <string_view>

#include "actions/file_system.h"

namespace postpics::fixtures {

// Whether temporary files can be without a name until commit.
enum class Temporaries {
  Unnamed,               // they can
  Named,                 // the file system offers no files without a name
  WithoutOpenFileLinks,  // it does, but /proc is not mounted: such a file could never be named
};

class FailingFileSystem : public FileSystem {
 public:
  // Attribute: a file system that keeps no extended attributes, as some network ones and FAT do.
  enum class Step { None, CreateTemporary, Write, Flush, Attribute, Rename };

  explicit FailingFileSystem(Step failing, Temporaries temporaries = Temporaries::Unnamed)
      : failing_(failing), temporaries_(temporaries) {}

 protected:
  TemporaryFile createTemporaryFile(const std::filesystem::path& folder) override {
    if (failing_ == Step::CreateTemporary) return {};
    return FileSystem::createTemporaryFile(folder);
  }
  int createUnnamedFile(const std::filesystem::path& folder) override {
    if (temporaries_ != Temporaries::Named) return FileSystem::createUnnamedFile(folder);
    errno = EOPNOTSUPP;  // what a file system without O_TMPFILE answers
    return -1;
  }
  std::filesystem::path openFileLinks() const override {
    if (temporaries_ != Temporaries::WithoutOpenFileLinks) return FileSystem::openFileLinks();
    return "/nonexistent-proc/self/fd";
  }
  bool writeBytes(int descriptor, std::string_view bytes) override {
    if (failing_ != Step::Write) return FileSystem::writeBytes(descriptor, bytes);
    // Half the bytes get through before the disk is full.
    FileSystem::writeBytes(descriptor, bytes.substr(0, bytes.size() / 2));
    return false;
  }
  bool flushToDisk(int descriptor) override {
    return failing_ != Step::Flush && FileSystem::flushToDisk(descriptor);
  }
  bool setAttribute(int descriptor, const FileAttribute& attribute) override {
    if (failing_ != Step::Attribute) return FileSystem::setAttribute(descriptor, attribute);
    errno = ENOTSUP;
    return false;
  }
  bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return failing_ != Step::Rename && FileSystem::renameOver(from, to);
  }

 private:
  Step failing_;
  Temporaries temporaries_;
};

// Nothing fails, but every temporary file has a name from the start.
class NamedTemporariesOnly : public FailingFileSystem {
 public:
  NamedTemporariesOnly() : FailingFileSystem(Step::None, Temporaries::Named) {}
};

}  // namespace postpics::fixtures
