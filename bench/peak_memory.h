#pragma once
// Peak resident memory, measured in a process of its own (see child_process.h) so nothing else
// of the benchmark (the forum server, the other cases) counts.

namespace postpics::bench {

// VmHWM of this process in kilobytes: the most it has held in memory so far.
long peakResidentKilobytes();

}  // namespace postpics::bench
