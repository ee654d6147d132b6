/*
 * Prints the end-to-end benchmark's report to standard output. Case lines go through one
 * six-column format, and indented lines below them list every run with its spread. Figures are
 * medians of run vectors, turned into fixed-width text through a bounded snprintf buffer, and a
 * comparison is turned into "met" or "MISSED". printReportHeader writes the column titles for
 * those case lines, while the flaky-forum and parallel sections open with their own heading and
 * table format.
 */
#include "bench/report.h"

#include <algorithm>
#include <cstdio>

namespace postpics::bench {
namespace {

// The name is padded to 48 columns, the two figures are right-aligned in 9 each, the ratio in 7,
// and the target is left-aligned in 16 before the verdict; callers always pass six strings, an
// empty one for a blank column.
constexpr const char* kCaseFormat = "%-48s %9s %9s %7s  %-16s %s\n";

// Renders one double into a 48-byte buffer, and snprintf cuts longer text instead of overrunning;
// for example "%.3f s" of 1.23456 gives "1.235 s".
std::string formatted(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string seconds(double value) { return formatted("%.3f s", value); }

// Every run in the order taken, then the range they span.
std::string runsOf(const std::vector<double>& values, const char* format = "%.3f s") {
  std::string text;
  // The separator is skipped while the text is still empty, so {1.2, 0.9} gives "1.200 s, 0.900 s"
  // with commas only between values.
  for (double value : values) text += (text.empty() ? "" : ", ") + formatted(format, value);
  // No runs gives an empty string and no spread, since minmax_element on an empty range returns
  // end iterators that must not be read.
  if (values.empty()) return text;
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  return text + "; spread " + formatted(format, *least) + " to " + formatted(format, *most);
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

void printRunsOf(const char* side, const RunTimes& times) {
  std::printf("    %-8s wall %s\n", side, runsOf(times.wall).c_str());
  std::printf("    %-8s CPU  %s (median %s)\n", "", runsOf(times.cpu).c_str(), seconds(median(times.cpu)).c_str());
}

// Wall time over the time the requests would take at one round trip each: 1.2 s for 40 requests at
// 0.1 s a round trip gives 0.3, so 1 means exactly one round trip per request.
std::vector<double> roundTripsPerRequest(const std::vector<double>& wall, int requests, double roundTripSeconds) {
  std::vector<double> roundTrips;
  for (double value : wall) roundTrips.push_back(value / (requests * roundTripSeconds));
  return roundTrips;
}

}  // namespace

void printReportHeader() {
  std::printf(kCaseFormat, "case", "postpics", "curl", "ratio", "target", "");
}

void printComparison(const std::string& name, const CaseTimes& times, double targetRatio) {
  // Both ratios divide medians rather than comparing run by run, so one slow run on either side
  // moves neither; a ratio below 1 means postpics took less.
  const double ratio = median(times.postpics.wall) / median(times.curl.wall);
  const double cpuRatio = median(times.postpics.cpu) / median(times.curl.cpu);
  const std::string target = formatted("<= %.2f x curl", targetRatio);
  std::printf(kCaseFormat, name.c_str(), seconds(median(times.postpics.wall)).c_str(),
              seconds(median(times.curl.wall)).c_str(), formatted("%.3f", ratio).c_str(), target.c_str(),
              verdict(ratio <= targetRatio));
  std::printf(kCaseFormat, "  CPU of the requesting thread", seconds(median(times.postpics.cpu)).c_str(),
              seconds(median(times.curl.cpu)).c_str(), formatted("%.3f", cpuRatio).c_str(), target.c_str(),
              verdict(cpuRatio <= targetRatio));
  printRunsOf("postpics", times.postpics);
  printRunsOf("curl", times.curl);
}

void printCurlFigure(const std::string& name, const RunTimes& times) {
  std::printf(kCaseFormat, ("  " + name).c_str(), "-", seconds(median(times.wall)).c_str(), "-", "(for reading)", "");
  printRunsOf("curl", times);
}

void printRoundTrips(const std::string& name, const RoundTripFigures& figures, double roundTripSeconds,
                     double targetRoundTrips) {
  const auto perRequest = [&](const std::vector<double>& wall, int requests) {
    return roundTripsPerRequest(wall, requests, roundTripSeconds);
  };
  // postpics and curl's one call are divided by figures.requests, but the curl side that opens a
  // connection per address is divided by its own perAddressRequests.
  const std::vector<double> ours = perRequest(figures.times.postpics.wall, figures.requests);
  const std::vector<double> oneCall = perRequest(figures.times.curl.wall, figures.requests);
  const std::vector<double> perAddress = perRequest(figures.curlPerAddress.wall, figures.perAddressRequests);
  const std::string target = formatted("<= %.2f RT/req.", targetRoundTrips);
  // The ratio column compares the two medians only for reading; the verdict weighs postpics's
  // median against targetRoundTrips alone.
  std::printf(kCaseFormat, (name + " (" + std::to_string(figures.requests) + " req.)").c_str(),
              formatted("%.3f", median(ours)).c_str(), formatted("%.3f", median(oneCall)).c_str(),
              formatted("%.3f", median(ours) / median(oneCall)).c_str(), target.c_str(),
              verdict(median(ours) <= targetRoundTrips));
  std::printf("    round trips per request: postpics %s\n", runsOf(ours, "%.3f").c_str());
  std::printf("                             curl one call %s\n", runsOf(oneCall, "%.3f").c_str());
  std::printf("                             curl a connection per address (%d req.) %s, median %.3f\n",
              figures.perAddressRequests, runsOf(perAddress, "%.3f").c_str(), median(perAddress));
  std::printf("    connections opened by one postpics run: %d\n", figures.postpicsConnections);
  printRunsOf("postpics", figures.times.postpics);
  printRunsOf("curl", figures.times.curl);
  printRunsOf("curl/adr", figures.curlPerAddress);
}

void printDuration(const std::string& name, const std::vector<double>& values, double targetSeconds, bool strict) {
  const double ours = median(values);
  // strict changes both the printed sign and the comparison, so a median exactly at the target is
  // met only when strict is false.
  const std::string target = (strict ? "< " : "<= ") + seconds(targetSeconds);
  std::printf(kCaseFormat, name.c_str(), seconds(ours).c_str(), "-", "-", target.c_str(),
              verdict(strict ? ours < targetSeconds : ours <= targetSeconds));
  std::printf("    runs: postpics %s\n", runsOf(values).c_str());
}

void printDurationWithCpu(const std::string& name, const RunTimes& times, double targetSeconds) {
  // The vector is taken by value, so scaling by 1000 changes a copy and times stays in seconds for
  // the median and verdict below.
  const auto milliseconds = [](std::vector<double> values) {
    for (double& value : values) value *= 1e3;
    return values;
  };
  const double ours = median(times.wall);
  std::printf(kCaseFormat, name.c_str(), formatted("%.1f ms", ours * 1e3).c_str(), "-", "-",
              ("<= " + seconds(targetSeconds)).c_str(), verdict(ours <= targetSeconds));
  std::printf("    runs: wall %s\n", runsOf(milliseconds(times.wall), "%.1f ms").c_str());
  std::printf("          CPU of the window's thread %s (median %.1f ms)\n", runsOf(milliseconds(times.cpu), "%.1f ms").c_str(),
              median(times.cpu) * 1e3);
}

void printEventLoopGaps(const std::string& name, const std::vector<EventLoopGap>& gaps, double targetSeconds) {
  std::vector<double> largest;
  // Each run contributes only its largest gap; printDuration then judges their median with strict
  // left false.
  for (const EventLoopGap& gap : gaps) largest.push_back(gap.largestSeconds);
  printDuration(name, largest, targetSeconds);
  for (const EventLoopGap& gap : gaps) {
    std::printf("    %.1f ms without a turn (on the CPU %.1f ms, waiting for one %.1f ms), ending %.3f s into the "
                "command of %.3f s; %d turns\n",
                gap.largestSeconds * 1e3, gap.cpuSecondsOfLargest * 1e3, gap.waitSecondsOfLargest * 1e3, gap.atSeconds,
                gap.commandSeconds, gap.turns);
  }
}

void printPeakMemory(const std::string& name, long peakKilobytes, long beforeKilobytes, double targetMegabytes) {
  // VmHWM counts kilobytes of 1024 bytes while the target counts 10^6 bytes: 150000 kB prints as
  // 153.6 MB.
  const double megabytes = peakKilobytes * 1024.0 / 1e6;
  const std::string target = formatted("< %.0f MB", targetMegabytes);
  std::printf(kCaseFormat, name.c_str(), formatted("%.1f MB", megabytes).c_str(), "-", "-", target.c_str(),
              verdict(megabytes < targetMegabytes));
  std::printf("    VmHWM of the measuring process: %ld kB before its command, %ld kB at its peak\n", beforeKilobytes,
              peakKilobytes);
}

void printFlakyForum(const FlakyForumFigures& figures) {
  std::printf("\nDownload all from a flaky forum: %d pictures x 100 KB over HTTP, %d failing once (a reset "
              "mid-body, 503 with Retry-After: 1, no answer, in turn), %d gone for good (404):\n",
              figures.pictures, figures.failingOnce, figures.gone);
  constexpr const char* kFormat = "%-28s %7s %11s %11s %11s\n";
  std::printf(kFormat, "side", "saved", "extra req.", "wall", "CPU");
  for (const FlakySideFigures& side : figures.sides) {
    // saved and extraRequests are int counts, widened to doubles so median can take them, then
    // printed without decimals.
    const auto medianOf = [](const std::vector<int>& values) {
      return median(std::vector<double>(values.begin(), values.end()));
    };
    std::printf(kFormat, side.name.c_str(), formatted("%.0f", medianOf(side.saved)).c_str(),
                formatted("%.0f", medianOf(side.extraRequests)).c_str(), seconds(median(side.times.wall)).c_str(),
                seconds(median(side.times.cpu)).c_str());
  }
  for (const FlakySideFigures& side : figures.sides) {
    std::printf("  %s\n", side.name.c_str());
    printRunsOf("", side.times);
    std::vector<double> saved(side.saved.begin(), side.saved.end());
    std::vector<double> extra(side.extraRequests.begin(), side.extraRequests.end());
    std::printf("    saved %s; extra requests %s\n", runsOf(saved, "%.0f").c_str(), runsOf(extra, "%.0f").c_str());
  }
}

void printParallelDownload(const ParallelFigures& figures, double targetRatio, double targetSpeedup) {
  // Needs at least one side, since the run count in the heading is the first side's number of wall
  // times.
  std::printf("\nDownload all over the long link, %d pictures x %zu KB, HTTPS, wall and CPU medians of %zu runs:\n",
              figures.pictures, figures.pictureSize / 1024, figures.sides.front().times.wall.size());
  constexpr const char* kFormat = "%-36s %11s %11s %9s\n";
  std::printf(kFormat, "side", "wall", "CPU", "x postpics");
  // The first side is postpics, and each side's last column is its wall median over this one, so
  // postpics itself reads 1.000.
  const double ours = median(figures.sides.front().times.wall);
  for (const ParallelSide& side : figures.sides) {
    std::printf(kFormat, side.name.c_str(), seconds(median(side.times.wall)).c_str(),
                seconds(median(side.times.cpu)).c_str(), formatted("%.3f", median(side.times.wall) / ours).c_str());
  }
  // The sides after the first two keep several pictures in flight, but for the last, curl one at a time.
  double fasterPeer = median(figures.sides[2].times.wall);
  // Starts from the third side and keeps the smallest wall median up to but not including the
  // last, so at least three sides are needed.
  for (std::size_t i = 3; i + 1 < figures.sides.size(); ++i) fasterPeer = std::min(fasterPeer, median(figures.sides[i].times.wall));
  const double ratio = ours / fasterPeer;
  // The second side's wall median over postpics's gives the speedup, e.g. 8.0 s over 2.0 s is
  // 4.00, met at targetSpeedup or above.
  const double speedup = median(figures.sides[1].times.wall) / ours;
  std::printf("  postpics / faster parallel peer: %.3f (target <= %.2f) %s\n", ratio, targetRatio, verdict(ratio <= targetRatio));
  std::printf("  postpics one at a time / postpics: %.2f (target >= %.1f) %s\n", speedup, targetSpeedup,
              verdict(speedup >= targetSpeedup));
  for (const ParallelSide& side : figures.sides) {
    std::printf("  %s\n", side.name.c_str());
    printRunsOf("", side.times);
  }
}

void printReturningRun(const ReturningFigures& figures) {
  std::printf("\nA thread of %d pictures saved once, since then one deleted in the middle and %d added at the end "
              "(%d listed), over the first run's folder:\n",
              figures.savedFirst, figures.added, figures.listedAfter);
  std::printf(kCaseFormat, "case", "wall", "CPU", "", "", "");
  std::printf(kCaseFormat, ("finish (picture requests: " + std::to_string(figures.pictureRequests) + ")").c_str(),
              seconds(median(figures.finishing.wall)).c_str(), seconds(median(figures.finishing.cpu)).c_str(), "",
              (std::to_string(figures.added) + " requests").c_str(), verdict(figures.pictureRequests == figures.added));
  std::printf(kCaseFormat, "download all", seconds(median(figures.everything.wall)).c_str(),
              seconds(median(figures.everything.cpu)).c_str(), "", "", "");
  printRunsOf("finish", figures.finishing);
  printRunsOf("all", figures.everything);
}

void printFlushCost(const FlushFigures& figures) {
  std::printf("\nDownload all of %d pictures into a new folder, each on the disk before its name, and without the "
              "flush:\n",
              figures.pictures);
  std::printf(kCaseFormat, "case", "wall", "CPU", "", "", "");
  std::printf(kCaseFormat, "flushed (as the program saves)", seconds(median(figures.flushed.wall)).c_str(),
              seconds(median(figures.flushed.cpu)).c_str(), "", "", "");
  std::printf(kCaseFormat, "the flush left out", seconds(median(figures.unflushed.wall)).c_str(),
              seconds(median(figures.unflushed.cpu)).c_str(), "", "", "");
  // The difference of the medians spread over the pictures: 3.0 s flushed against 1.0 s without,
  // for 200 pictures, gives 10.00 ms a picture.
  const double perPicture = (median(figures.flushed.wall) - median(figures.unflushed.wall)) / figures.pictures;
  const double cpuPerPicture = (median(figures.flushed.cpu) - median(figures.unflushed.cpu)) / figures.pictures;
  std::printf("    the flush: %.2f ms a picture (wall), %.3f ms of CPU, from the medians\n", perPicture * 1e3,
              cpuPerPicture * 1e3);
  printRunsOf("flushed", figures.flushed);
  printRunsOf("unflush.", figures.unflushed);
}

}  // namespace postpics::bench
