#pragma once
// This benchmark started again as a child process, told by its first argument what to do: for a
// figure that must not share a process with the rest of the benchmark (peak memory), or that
// needs a freshly started program (the live window).

#include <string>
#include <vector>

namespace postpics::bench {

// Runs this program again with arguments and returns what it wrote to stdout. Throws when it
// cannot be started, does not end with status 0, or has not ended within two minutes (it is
// then killed).
std::string outputOfThisProgram(const std::vector<std::string>& arguments);

}  // namespace postpics::bench
