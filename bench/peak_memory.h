#pragma once
// Peak resident memory, measured in a process of its own so nothing else of the benchmark (the
// forum server, the other cases) counts.

#include <string>
#include <vector>

namespace postpics::bench {

// VmHWM of this process in kilobytes: the most it has held in memory so far.
long peakResidentKilobytes();

// Runs this program again with arguments and returns what it wrote to stdout. Throws when it
// cannot be started or does not end with status 0.
std::string outputOfThisProgram(const std::vector<std::string>& arguments);

}  // namespace postpics::bench
