#pragma once
// Download all end to end on loopback: downloadAll of the listed pictures over HTTP into the
// program's folder, against curl fetching the same addresses into files.

#include <filesystem>

#include "bench/run_timing.h"
#include "support/forum_site.h"

namespace postpics::bench {

struct DownloadFigures {
  // Into a folder that does not exist yet, as a post is usually saved; against curl fetching
  // every address in one call.
  CaseTimes times;
  // Curl again with a connection of its own for every address, for reading.
  RunTimes curlPerAddress;
  // Both sides again over the files of an earlier run: download all then waits for the disk to
  // hold each new picture before it replaces the old one, which curl -o never does.
  CaseTimes replacing;
};

// pictures pictures of pictureSize bytes each, runs times (each side), every file checked
// against the forum's bytes after every run. Files go under scratch.
DownloadFigures measureDownload(testsupport::ForumSite& site, int pictures, std::size_t pictureSize,
                                const std::filesystem::path& scratch, int runs);

}  // namespace postpics::bench
