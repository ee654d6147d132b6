/*
 * Starts child processes for the benchmark with posix_spawn and waits for each one against a
 * deadline. outputOfThisProgram runs this same executable again with its stdout going into a pipe.
 * It reads that pipe until the child closes it or the two-minute limit passes, then reaps the
 * child and throws unless it exited with status 0. runProgram starts another program found on the
 * PATH, with its stdout and stderr going to /dev/null. It polls wait4 every 5 ms until the program
 * ends or the given limit passes, then reports the exit status and the CPU time from wait4's
 * rusage.
 */
#include "bench/child_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

// Passed to both spawns, so each child runs with this process's environment.
extern char** environ;

namespace postpics::bench {
namespace {

// Far longer than any child of the benchmark runs (seconds); a child still going then has hung.
constexpr std::chrono::seconds kLongestChild{120};

// Appends what fd delivers until its end; false when it has not ended within kLongestChild.
bool readUntilEnd(int fd, std::string& output) {
  // One deadline for the whole read, so repeated poll calls share a single two-minute budget
  // rather than two minutes each.
  const auto deadline = std::chrono::steady_clock::now() + kLongestChild;
  char buffer[4096];
  for (;;) {
    // Rounded up, so 0.4 ms left becomes 1 ms and poll still waits, instead of a zero timeout
    // ending the read early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    // Zero ready descriptors means all of the remaining time passed with nothing to read.
    if (ready == 0) return false;
    if (ready < 0) continue;  // interrupted: wait again for what is left of the time
    // A read of zero bytes is end of file: every write end of the pipe has been closed.
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) output.append(buffer, static_cast<std::size_t>(count));
    else if (count == 0) return true;
    else if (errno != EINTR) return false;
  }
}

}  // namespace

std::string outputOfThisProgram(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, stdout becomes the pipe's write end, and the read end is closed there so only
  // the parent holds it.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);

  // The program's own path rather than /proc/self/exe, so that ps and profilers name the child.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end; otherwise read would never see end of file, because
  // this process would still hold a writer.
  close(pipeEnds[1]);
  std::string output;
  // Short-circuit: the pipe is read only when the spawn succeeded.
  const bool ended = spawned == 0 && readUntilEnd(pipeEnds[0], output);
  close(pipeEnds[0]);
  // A child that hangs (a window that never closes) is ended, and the case fails.
  if (spawned == 0 && !ended) kill(child, SIGKILL);
  int status = 0;
  // Every outcome ends here. waitpid reaps the child, including one just killed, and only a normal
  // exit with status 0 passes.
  if (spawned != 0 || waitpid(child, &status, 0) != child || !ended || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the measuring child process failed or did not end in time");
  }
  return output;
}

ProgramRun runProgram(const std::vector<std::string>& words, std::chrono::seconds longest) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both output streams are discarded, so a chatty peer writes nothing into the benchmark's
  // report.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Copied because argv needs non-const char pointers into strings that live until the spawn.
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp looks argv[0] up on the PATH.
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + words.at(0));

  const auto deadline = std::chrono::steady_clock::now() + longest;
  int status = 0;
  rusage usage{};
  // With WNOHANG, wait4 returns 0 while the child still runs, so the deadline is checked about
  // every 5 ms.
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // The killed child is reaped before the throw.
      waitpid(child, &status, 0);
      throw std::runtime_error(words.at(0) + " did not end in time");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // For example, 1 s and 250000 µs give 1.25 seconds.
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  // A child ended by a signal reports -1. The CPU time is user plus system time of the child, as
  // wait4 filled in.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

}  // namespace postpics::bench
