#pragma once
// Download all end to end: downloadAll of the listed pictures over HTTP into the program's
// folder, against curl fetching the same addresses into files.

#include <filesystem>

#include "bench/run_timing.h"
#include "support/forum_site.h"

namespace postpics::bench {

struct DownloadFigures {
  CaseTimes times;
  // Both sides again, download all with a file layer whose flush to disk does nothing: how much
  // of the case is waiting for the disk to confirm each picture, which curl -o never does.
  CaseTimes withoutFlush;
};

// pictures pictures of pictureSize bytes each, runs times (each side), every file checked
// against the forum's bytes after every run. Files go under scratch.
DownloadFigures measureDownload(testsupport::ForumSite& site, int pictures, std::size_t pictureSize,
                          const std::filesystem::path& scratch, int runs);

}  // namespace postpics::bench
