#include "actions/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <random>
#include <utility>

#include "text/codepage.h"

namespace postpics {

namespace {

// Picture files are shared like any file the user saves; the umask narrows this.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewDirectoryMode = 0777;
// Short and fixed, so a temporary name stays within the name limit whatever the target's length.
// Only names of exactly this form are ever taken for leftovers: prefix, hex word, suffix.
constexpr std::string_view kTemporaryPrefix = ".postpics-";
constexpr std::string_view kTemporarySuffix = ".part";
constexpr std::size_t kHexWordLength = 16;
// Another save (or a leftover of a crashed one) may hold a name; a fresh random one is tried then.
constexpr int kTemporaryNameAttempts = 16;

std::string randomHexWord() {
  static std::mt19937_64 generator{std::random_device{}()};
  char hex[kHexWordLength + 1];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(generator()));
  return hex;
}

bool isTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kHexWordLength + kTemporarySuffix.size()) return false;
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  const std::string_view word = name.substr(kTemporaryPrefix.size(), kHexWordLength);
  return std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Calls claim with fresh hidden names in folder until it takes one; a failure other than a name
// already taken (errno EEXIST) ends the search. The name taken, or an empty path.
std::filesystem::path claimFreshName(const std::filesystem::path& folder,
                                     const std::function<bool(const std::filesystem::path&)>& claim) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::filesystem::path candidate =
        folder / (std::string(kTemporaryPrefix) + randomHexWord() + std::string(kTemporarySuffix));
    if (claim(candidate)) return candidate;
    if (errno != EEXIST) break;
  }
  return {};
}

// The lock that tells a running save's file from a leftover: held from creation to the end.
bool lockForThisSave(int descriptor) {
  return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

// Whether descriptor, locked by the caller, is the regular file path names: the name may have
// been removed or replaced since it was opened.
bool isTheFileNamed(int descriptor, const std::filesystem::path& path) {
  struct stat opened;
  struct stat named;
  return ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink > 0 &&
         ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Whether link, followed, leads to the file open as descriptor, named or not.
bool leadsTo(const std::filesystem::path& link, int descriptor) {
  struct stat opened;
  struct stat linked;
  return ::fstat(descriptor, &opened) == 0 && ::stat(link.c_str(), &linked) == 0 &&
         linked.st_dev == opened.st_dev && linked.st_ino == opened.st_ino;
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

void FileSystem::removeLeftovers(const std::filesystem::path& folder) {
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator(folder, error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::filesystem::path& path = entry->path();
    if (!isTemporaryName(path.filename().native())) continue;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) continue;
    // A save still writing holds its lock; only a file nobody holds is a leftover.
    if (lockForThisSave(descriptor) && isTheFileNamed(descriptor, path)) ::unlink(path.c_str());
    ::close(descriptor);
  }
}

FileSystem::TemporaryFile FileSystem::createTemporaryFile(const std::filesystem::path& folder) {
  const int unnamed = createUnnamedFile(folder);
  if (unnamed >= 0) {
    // Nobody can hold it yet; the lock covers the moments when it has a name.
    lockForThisSave(unnamed);
    // A file without a name is only worth having if it can be given one at the end: that is
    // known now, before a byte is fetched, not after the whole picture has arrived. A trial link
    // cannot tell, since a file once linked and unlinked can never be linked again; what can be
    // seen is whether the kernel's link to it is there. Without /proc the picture goes into a
    // named file from the start.
    if (leadsTo(openFileLink(unnamed), unnamed)) return {unnamed, {}};
    ::close(unnamed);
  }
  int descriptor = -1;
  std::filesystem::path path = claimFreshName(folder, [&descriptor](const std::filesystem::path& candidate) {
    descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (descriptor < 0) return false;
    // Another copy clearing leftovers took the file in the instant before it was locked, and
    // removes it: its name is spent.
    if (lockForThisSave(descriptor) && isTheFileNamed(descriptor, candidate)) return true;
    ::close(descriptor);
    descriptor = -1;
    errno = EEXIST;
    return false;
  });
  return {descriptor, std::move(path)};
}

int FileSystem::createUnnamedFile(const std::filesystem::path& folder) {
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
}

std::filesystem::path FileSystem::openFileLinks() const {
  return "/proc/self/fd";
}

std::filesystem::path FileSystem::openFileLink(int descriptor) const {
  return openFileLinks() / std::to_string(descriptor);
}

std::filesystem::path FileSystem::linkUnnamedFile(int descriptor, const std::filesystem::path& folder) {
  const std::string unnamed = openFileLink(descriptor).string();
  return claimFreshName(folder, [&unnamed](const std::filesystem::path& candidate) {
    return ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
  });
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
  // The data and the size it needs to be read back; the times of the file may follow later.
  return ::fdatasync(descriptor) == 0;
}

bool FileSystem::setAttribute(int descriptor, const FileAttribute& attribute) {
  return ::fsetxattr(descriptor, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0) == 0;
}

bool FileSystem::renameIfFree(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot rename without replacing: the name is looked at first instead.
  if (errno != EINVAL && errno != ENOSYS) return false;
  return !exists(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> FileSystem::fileNamesIn(const std::filesystem::path& folder) const {
  std::vector<std::string> names;
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator(folder, error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code unreadable;
    if (entry->is_regular_file(unreadable) && !entry->is_symlink(unreadable)) {
      names.push_back(entry->path().filename().native());
    }
  }
  return names;
}

std::optional<FileStart> FileSystem::readStart(const std::filesystem::path& path, std::size_t count) const {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  struct stat status;
  std::optional<FileStart> start;
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    start.emplace();
    start->bytes.resize(count);
    std::size_t read = 0;
    while (read < count) {
      const ssize_t got = ::read(descriptor, start->bytes.data() + read, count - read);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        start.reset();
        break;
      }
      if (got == 0) break;
      read += static_cast<std::size_t>(got);
    }
    if (start) {
      start->bytes.resize(read);
      start->whole = static_cast<std::size_t>(status.st_size) <= read;
    }
  }
  ::close(descriptor);
  return start;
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

bool FileSystem::FileInProgress::restart() {
  if (!isOpen()) return false;
  if (::ftruncate(temporary_.descriptor, 0) == 0 && ::lseek(temporary_.descriptor, 0, SEEK_SET) == 0) return true;
  discard();
  return false;
}

bool FileSystem::FileInProgress::commit(const std::vector<FileAttribute>& attributes) {
  if (!isOpen()) return false;
  // Where the file came from is worth having, not worth a picture: a file system without
  // attributes keeps the picture all the same.
  for (const FileAttribute& attribute : attributes) fileSystem_.setAttribute(temporary_.descriptor, attribute);
  // On the disk before it has a name to be found by: renamed or linked unflushed, a crash could
  // leave an empty or partial file under the target's name, or neither picture where it replaced
  // one. Still open, and so still locked, until it stands under the target's name: a copy
  // clearing leftovers never takes it on the way.
  if (!fileSystem_.flushToDisk(temporary_.descriptor) || !nameTemporaryFile() ||
      !fileSystem_.renameOver(temporary_.path, target_)) {
    discard();
    return false;
  }
  temporary_.path.clear();
  // The bytes are on the disk already: a close that fails now loses nothing.
  ::close(temporary_.descriptor);
  temporary_.descriptor = -1;
  return true;
}

bool FileSystem::FileInProgress::nameTemporaryFile() {
  if (!temporary_.path.empty()) return true;
  temporary_.path = fileSystem_.linkUnnamedFile(temporary_.descriptor, target_.parent_path());
  return !temporary_.path.empty();
}

void FileSystem::FileInProgress::discard() {
  // Removed while still locked, so no other copy ever finds it unheld under its name.
  if (!temporary_.path.empty()) ::unlink(temporary_.path.c_str());
  temporary_.path.clear();
  if (temporary_.descriptor >= 0) ::close(temporary_.descriptor);
  temporary_.descriptor = -1;
}

}  // namespace postpics
