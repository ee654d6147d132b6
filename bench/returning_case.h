#pragma once
// What the folder as the record of earlier runs saves, and what saving for good costs. A thread of
// 300 pictures is saved once; the thread then loses one picture in the middle and gains 10 at the
// end. "下载未完成的" over that folder must ask for the 10 new pictures and no more (the others it
// finds, 150 of them under their old numbers, renamed), against "下载全部" of the same list over
// the same folder. Then download all into a new folder as the program saves (each picture on the
// disk before it takes its name) and with the flush left out, for the cost of the flush per picture.

#include <filesystem>

#include "bench/run_timing.h"
#include "support/forum_site.h"

namespace postpics::bench {

struct ReturningFigures {
  int savedFirst = 0;      // pictures the first run saved
  int added = 0;           // pictures added to the thread since, at its end
  int listedAfter = 0;     // pictures the changed thread lists
  int pictureRequests = 0; // of every "下载未完成的" run: checked to be the new pictures alone
  RunTimes finishing;      // "下载未完成的"
  RunTimes everything;     // "下载全部"
};

struct FlushFigures {
  int pictures = 0;
  RunTimes flushed;    // as the program saves
  RunTimes unflushed;  // the flush left out
};

// pictureSize bytes a picture; runs runs of each side, taking turns, every run checked (marks,
// requests, every file's bytes). Files go under scratch, on the disk the scratch folder lies on.
ReturningFigures measureReturningRun(testsupport::ForumSite& site, std::size_t pictureSize,
                                     const std::filesystem::path& scratch, int runs);
FlushFigures measureFlushCost(testsupport::ForumSite& site, int pictures, std::size_t pictureSize,
                              const std::filesystem::path& scratch, int runs);

}  // namespace postpics::bench
