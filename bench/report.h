#pragma once
// The lines the end-to-end benchmark prints: per case the runs, their medians and spread, the CPU
// time of the requesting thread beside the wall time, and the target.

#include <string>
#include <vector>

#include "bench/event_loop_turns.h"
#include "bench/flaky_forum_case.h"
#include "bench/long_link_case.h"
#include "bench/parallel_case.h"
#include "bench/returning_case.h"
#include "bench/run_timing.h"

namespace postpics::bench {

void printReportHeader();

// postpics against curl; the target is the most the ratio of the medians may be, of the wall
// times and of the CPU times alike.
void printComparison(const std::string& name, const CaseTimes& times, double targetRatio);

// A curl figure beside the case above it, for reading that case; no target.
void printCurlFigure(const std::string& name, const RunTimes& times);

// Round trips per request over the long link (wall time over requests times the round trip) of
// postpics and of curl; the target is the most postpics's median may need.
void printRoundTrips(const std::string& name, const RoundTripFigures& figures, double roundTripSeconds,
                     double targetRoundTrips);

// postpics alone; the target is the most the median may be, in seconds (or less, when strict).
void printDuration(const std::string& name, const std::vector<double>& seconds, double targetSeconds,
                   bool strict = false);

// The same, with the CPU time of the window's thread beside every run.
void printDurationWithCpu(const std::string& name, const RunTimes& times, double targetSeconds);

// The largest gap between two event-loop turns of each run; the target is the most their median
// may be, in seconds.
void printEventLoopGaps(const std::string& name, const std::vector<EventLoopGap>& gaps, double targetSeconds);

// A peak resident memory; the target is the most it may be, in megabytes (10^6 bytes).
void printPeakMemory(const std::string& name, long peakKilobytes, long beforeKilobytes, double targetMegabytes);

// Each side of the flaky forum: pictures saved, requests beyond one per picture, wall and CPU
// time (medians, with every run and their spread); no target.
void printFlakyForum(const FlakyForumFigures& figures);

// Each side's wall and CPU medians with their runs; postpics against the faster of the sides that
// keep several pictures in flight (within targetRatio of it) and against itself one at a time (at
// least targetSpeedup times faster).
void printParallelDownload(const ParallelFigures& figures, double targetRatio, double targetSpeedup);

// "下载未完成的" over a changed thread's folder beside "下载全部" of it: picture requests, wall and
// CPU time (medians, with every run and their spread); no target but the requests.
void printReturningRun(const ReturningFigures& figures);

// Download all into a new folder with each picture flushed before it takes its name, and without:
// medians, and what the flush costs a picture.
void printFlushCost(const FlushFigures& figures);

}  // namespace postpics::bench
