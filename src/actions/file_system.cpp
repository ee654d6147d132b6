#include "actions/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "text/codepage.h"

namespace postpics {

namespace {

// Picture files are shared like any file the user saves; the umask narrows this.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewDirectoryMode = 0777;
// Short and fixed, so a temporary name stays within the name limit whatever the target's length.
constexpr const char* kTemporaryPrefix = ".postpics-";
constexpr const char* kTemporarySuffix = ".part";
// Another save (or a leftover of a crashed one) may hold a name; a fresh random one is tried then.
constexpr int kTemporaryNameAttempts = 16;

std::string randomHexWord() {
  static std::mt19937_64 generator{std::random_device{}()};
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(generator()));
  return hex;
}

}  // namespace

std::string fileSystemName(const Text& gbkName) {
  return gbkToUtf8(gbkName);
}

bool FileSystem::createDirectory(const std::filesystem::path& path) {
  return ::mkdir(path.c_str(), kNewDirectoryMode) == 0;
}

bool FileSystem::exists(const std::filesystem::path& path) const {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

FileSystem::FileInProgress FileSystem::startFile(const std::filesystem::path& path) {
  return FileInProgress(*this, createTemporaryFile(path.parent_path()), path);
}

FileSystem::TemporaryFile FileSystem::createTemporaryFile(const std::filesystem::path& folder) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::filesystem::path candidate = folder / (kTemporaryPrefix + randomHexWord() + kTemporarySuffix);
    const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (descriptor >= 0) return {descriptor, candidate};
    if (errno != EEXIST) break;
  }
  return {};
}

bool FileSystem::writeBytes(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

bool FileSystem::flushToDisk(int descriptor) {
  return ::fsync(descriptor) == 0;
}

bool FileSystem::renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

FileSystem::FileInProgress::FileInProgress(FileSystem& fileSystem, TemporaryFile temporary,
                                           std::filesystem::path target)
    : fileSystem_(fileSystem), temporary_(std::move(temporary)), target_(std::move(target)) {}

FileSystem::FileInProgress::~FileInProgress() {
  discard();
}

bool FileSystem::FileInProgress::append(std::string_view bytes) {
  if (!isOpen()) return false;
  if (fileSystem_.writeBytes(temporary_.descriptor, bytes)) return true;
  discard();
  return false;
}

bool FileSystem::FileInProgress::commit() {
  if (!isOpen()) return false;
  // Only a file that replaces an earlier one waits for the disk: renamed over it unflushed, a crash
  // could leave neither picture. A new name has nothing to lose, and skipping the wait keeps a
  // folder of hundreds of pictures as fast as the network delivers them.
  const bool replacing = fileSystem_.exists(target_);
  const bool flushed = !replacing || fileSystem_.flushToDisk(temporary_.descriptor);
  // A close that fails can mean the data never reached the disk.
  const bool closed = ::close(temporary_.descriptor) == 0;
  temporary_.descriptor = -1;
  if (flushed && closed && fileSystem_.renameOver(temporary_.path, target_)) {
    temporary_.path.clear();
    return true;
  }
  discard();
  return false;
}

void FileSystem::FileInProgress::discard() {
  if (temporary_.descriptor >= 0) ::close(temporary_.descriptor);
  temporary_.descriptor = -1;
  if (!temporary_.path.empty()) ::unlink(temporary_.path.c_str());
  temporary_.path.clear();
}

}  // namespace postpics
