#include "bench/report.h"

#include <cstdio>

namespace postpics::bench {
namespace {

constexpr const char* kCaseFormat = "%-44s %9s %9s %7s  %-16s %s\n";

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", value);
  return text;
}

std::string runsOf(const std::vector<double>& values) {
  std::string text;
  for (double value : values) text += (text.empty() ? "" : ", ") + seconds(value);
  return text;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

void printReportHeader() {
  std::printf(kCaseFormat, "case", "postpics", "curl", "ratio", "target", "");
}

void printComparison(const std::string& name, const CaseTimes& times, double targetRatio) {
  const double ours = median(times.postpics);
  const double theirs = median(times.curl);
  const double ratio = ours / theirs;
  char ratioText[16];
  char target[32];
  std::snprintf(ratioText, sizeof ratioText, "%.3f", ratio);
  std::snprintf(target, sizeof target, "<= %.2f x curl", targetRatio);
  std::printf(kCaseFormat, name.c_str(), seconds(ours).c_str(), seconds(theirs).c_str(), ratioText, target,
              verdict(ratio <= targetRatio));
  std::printf("    runs: postpics %s\n          curl     %s\n", runsOf(times.postpics).c_str(), runsOf(times.curl).c_str());
  const double oursCpu = median(times.postpicsCpu);
  const double theirsCpu = median(times.curlCpu);
  std::printf("    CPU of the requesting thread, medians: postpics %s, curl %s, ratio %.3f\n", seconds(oursCpu).c_str(),
              seconds(theirsCpu).c_str(), oursCpu / theirsCpu);
}

void printCurlFigure(const std::string& name, const std::vector<double>& values) {
  std::printf(kCaseFormat, ("  " + name).c_str(), "-", seconds(median(values)).c_str(), "-", "(for reading)", "");
  std::printf("    runs: curl     %s\n", runsOf(values).c_str());
}

void printDuration(const std::string& name, const std::vector<double>& values, double targetSeconds) {
  const double ours = median(values);
  const std::string target = "< " + seconds(targetSeconds);
  std::printf(kCaseFormat, name.c_str(), seconds(ours).c_str(), "-", "-", target.c_str(), verdict(ours < targetSeconds));
  std::printf("    runs: postpics %s\n", runsOf(values).c_str());
}

void printPeakMemory(const std::string& name, long peakKilobytes, long beforeKilobytes, double targetMegabytes) {
  const double megabytes = peakKilobytes * 1024.0 / 1e6;
  char peak[32];
  char target[32];
  std::snprintf(peak, sizeof peak, "%.1f MB", megabytes);
  std::snprintf(target, sizeof target, "< %.0f MB", targetMegabytes);
  std::printf(kCaseFormat, name.c_str(), peak, "-", "-", target, verdict(megabytes < targetMegabytes));
  std::printf("    VmHWM of the listing process: %ld kB before listing, %ld kB at its peak\n", beforeKilobytes,
              peakKilobytes);
}

}  // namespace postpics::bench
