#pragma once
// Download all from a forum on a flaky network (loopback, no delay): a third of the pictures fail
// once (a reset mid-body, a 503 asking for a second, or no answer at all) and one is gone for
// good. Against the same run on a healthy forum, and against wget (its defaults) and
// curl --retry 3 fetching the same addresses from the same flaky forum.

#include <filesystem>
#include <string>
#include <vector>

#include "bench/run_timing.h"
#include "support/forum_site.h"

namespace postpics::bench {

struct FlakySideFigures {
  std::string name;
  RunTimes times;                   // wall time and the side's own CPU time, per run
  std::vector<int> saved;           // pictures saved byte for byte, per run
  std::vector<int> extraRequests;   // requests beyond one per picture, per run
};

struct FlakyForumFigures {
  int pictures = 0;
  int gone = 0;        // pictures the forum answers 404 for good
  int failingOnce = 0;
  std::vector<FlakySideFigures> sides;
};

// runs runs of every side, taking turns at going first. Files go under scratch.
FlakyForumFigures measureFlakyForum(testsupport::ForumSite& site, const std::filesystem::path& scratch, int runs);

}  // namespace postpics::bench
