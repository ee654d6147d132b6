#pragma once
// A copy of the program started as a process of its own, for the tests that kill it on its way as
// a crash or a shutdown would, and what it holds open meanwhile.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "open_files.h"

extern char** environ;

namespace postpics::fixtures {

// Far beyond the time a child needs to start and take its first bytes, even on a busy machine.
inline constexpr std::chrono::seconds kChildStartDeadline{60};
inline constexpr std::chrono::milliseconds kLookAgainAfter{10};

class Child {
 public:
  // The program's path, then its arguments.
  explicit Child(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  }
  ~Child() { kill(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  std::string process() const { return std::to_string(pid_); }
  // SIGKILL: nothing of the program runs after it.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

// Waits until the child holds a file in folder with bytes in it; that file's /proc path, or an
// empty one when none came within the deadline.
inline std::filesystem::path pictureInProgress(const Child& child, const std::filesystem::path& folder) {
  const auto deadline = std::chrono::steady_clock::now() + kChildStartDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::filesystem::path& held : filesHeldOpenIn(child.process(), folder)) {
      std::error_code error;
      if (std::filesystem::file_size(held, error) > 0 && !error) return held;
    }
    std::this_thread::sleep_for(kLookAgainAfter);
  }
  return {};
}

inline bool offersUnnamedFiles(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

}  // namespace postpics::fixtures
