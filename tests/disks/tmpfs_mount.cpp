/*
 * Mounts a size-limited tmpfs over the folder only when the process runs as root, otherwise
 * recording why not; an empty reason means mounted. Remounting read-only and reading free space
 * work on that mount, and the destructor detaches it lazily.
 */
#include "disks/tmpfs_mount.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace postpics::fixtures {
namespace {

// Repeated at remount, since a remount replaces the mount's flags rather than adding to them.
constexpr unsigned long kMountFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;

}  // namespace

TmpfsMount::TmpfsMount(std::filesystem::path folder, std::size_t sizeBytes) : folder_(std::move(folder)) {
  if (::geteuid() != 0) {
    whyNotMounted_ = "mounting a tmpfs needs root";
    return;
  }
  // Size in bytes: 1048576 gives "size=1048576,mode=0755".
  const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
  if (::mount("tmpfs", folder_.c_str(), "tmpfs", kMountFlags, options.c_str()) != 0) {
    whyNotMounted_ = std::string("mount refused a tmpfs: ") + std::strerror(errno);
  }
}

TmpfsMount::~TmpfsMount() {
  if (mounted()) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool TmpfsMount::makeReadOnly() {
  return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | kMountFlags, nullptr) == 0;
}

std::size_t TmpfsMount::freeBytes() const {
  struct statvfs status;
  if (::statvfs(folder_.c_str(), &status) != 0) return 0;
  // Blocks free to unprivileged writers times the fragment size, e.g. 256 × 4096 = 1048576; 0 also
  // when statvfs fails.
  return static_cast<std::size_t>(status.f_bavail) * status.f_frsize;
}

}  // namespace postpics::fixtures
