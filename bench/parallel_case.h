#pragma once
// Download all over the long link with several pictures in flight, against the peers that keep
// several going too (curl --parallel, aria2c) and against one at a time (curl in one call, and
// the program with a pace of one).

#include <filesystem>
#include <string>
#include <vector>

#include "bench/curl_baseline.h"
#include "bench/long_link_forum.h"
#include "bench/run_timing.h"

namespace postpics::bench {

struct ParallelSide {
  std::string name;
  RunTimes times;
};

struct ParallelFigures {
  int pictures = 0;
  std::size_t pictureSize = 0;
  // In this order: postpics, postpics one at a time, curl --parallel, aria2c, curl one call.
  std::vector<ParallelSide> sides;
};

// Each side runs times, the sides taking turns at going first; every run is checked, file by file.
// trust.oneCall is the CA file every side trusts.
ParallelFigures measureParallelDownload(const LongLinkForum& forum, const CurlTrust& trust,
                                        const std::filesystem::path& scratch, const std::string& label, int runs);

// VmHWM of a child process that does nothing but download all of the forum's post, before the
// download and at its peak, in kilobytes: each picture streams into its own file, so the peak
// stays far below the bytes in flight.
struct DownloadMemory {
  long beforeKilobytes = 0;
  long peakKilobytes = 0;
};
DownloadMemory measureDownloadMemory(const LongLinkForum& forum, const std::string& caFile,
                                     const std::filesystem::path& scratch);

// The child's side: download all of the addresses listed one a line in addressFile into
// programDirectory, then print the two figures.
inline constexpr char kDownloadMemoryOption[] = "--download-peak-memory";
int downloadForPeakMemory(const std::string& forumHost, const std::string& caFile, const std::string& addressFile,
                          const std::string& programDirectory);

}  // namespace postpics::bench
