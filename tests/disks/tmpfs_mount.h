#pragma once
// A small tmpfs mounted over a folder for one test: a real disk that fills up or turns read-only.
// Only a process that may mount (root, outside a sandbox that forbids it) gets one; the others
// learn why not, so the test can say so when it skips.

#include <cstddef>
#include <filesystem>
#include <string>

namespace postpics::fixtures {

class TmpfsMount {
 public:
  TmpfsMount(std::filesystem::path folder, std::size_t sizeBytes);
  // Detaches the mount, so the folder can be removed even while something still holds a file.
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return whyNotMounted_.empty(); }
  const std::string& whyNotMounted() const { return whyNotMounted_; }

  // Remounts it read-only; false when the kernel refuses.
  bool makeReadOnly();
  // What an unprivileged writer may still put on it.
  std::size_t freeBytes() const;

 private:
  std::filesystem::path folder_;
  std::string whyNotMounted_;
};

}  // namespace postpics::fixtures
