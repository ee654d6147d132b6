#pragma once
// This benchmark started again as a child process, told by its first argument what to do: for a
// figure that must not share a process with the rest of the benchmark (peak memory), or that
// needs a freshly started program (the live window).

#include <chrono>
#include <string>
#include <vector>

namespace postpics::bench {

// Runs this program again with arguments and returns what it wrote to stdout. Throws when it
// cannot be started, does not end with status 0, or has not ended within two minutes (it is
// then killed).
std::string outputOfThisProgram(const std::vector<std::string>& arguments);

// Another program (words[0], found on the PATH) with words as its arguments, its output thrown
// away: the exit status and the CPU time it used (user and system), for a peer on the command
// line. Throws when it cannot be started or has not ended within longest (it is then killed).
struct ProgramRun {
  int exitStatus = 0;
  double cpuSeconds = 0;
};
ProgramRun runProgram(const std::vector<std::string>& words, std::chrono::seconds longest);

}  // namespace postpics::bench
