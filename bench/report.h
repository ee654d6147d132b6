#pragma once
// The lines the end-to-end benchmark prints: per case the runs, their median and the target.

#include <string>
#include <vector>

#include "bench/run_timing.h"

namespace postpics::bench {

void printReportHeader();

// postpics against curl; the target is the most the ratio of the medians may be.
void printComparison(const std::string& name, const CaseTimes& times, double targetRatio);

// A curl figure beside the case above it, for reading that case; no target.
void printCurlFigure(const std::string& name, const std::vector<double>& seconds);

// postpics alone; the target is the most the median may be, in seconds.
void printDuration(const std::string& name, const std::vector<double>& seconds, double targetSeconds);

// A peak resident memory; the target is the most it may be, in megabytes (10^6 bytes).
void printPeakMemory(const std::string& name, long peakKilobytes, long beforeKilobytes, double targetMegabytes);

}  // namespace postpics::bench
