#pragma once
// How soon the user's stop frees the window: download all of one picture runs in the real main
// window, and a second into it a click on the stop button is queued, as the window system queues
// one; the clock stops when the command has ended with its controls unlocked. Once while the picture's
// answer stalls after its headers, once while the program waits before trying a failed picture
// again.

#include <filesystem>

#include "bench/run_timing.h"
#include "support/forum_site.h"

namespace postpics::bench {

struct StopFigures {
  RunTimes duringTransfer;  // the picture's answer stalled
  RunTimes duringBackOff;   // a 500, then a minute's wait before the next try
};

// Needs the caller's QApplication; the CPU time is the window thread's from click to unlock.
StopFigures measureStop(testsupport::ForumSite& site, const std::filesystem::path& scratch, int runs);

}  // namespace postpics::bench
