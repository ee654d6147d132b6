#pragma once
// The real file layer with one step of a save made to fail, as a full disk, a read-only folder
// or a broken device would make it fail.

#include <string_view>

#include "actions/file_system.h"

namespace postpics::fixtures {

class FailingFileSystem : public FileSystem {
 public:
  enum class Step { CreateTemporary, Write, Flush, Rename };

  explicit FailingFileSystem(Step failing) : failing_(failing) {}

 protected:
  TemporaryFile createTemporaryFile(const std::filesystem::path& folder) override {
    if (failing_ == Step::CreateTemporary) return {};
    return FileSystem::createTemporaryFile(folder);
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
  bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return failing_ != Step::Rename && FileSystem::renameOver(from, to);
  }

 private:
  Step failing_;
};

}  // namespace postpics::fixtures
