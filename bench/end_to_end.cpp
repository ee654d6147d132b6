// The end-to-end benchmark: starts the local forum and, in one run, times the album listing and
// download all against plain curl doing the same requests, the real window's list under a
// listing's load, and the peak memory of a long listing. Prints medians and ratios.
//
//   postpics_end_to_end_bench [--runs N] [--only CASE] [--pages N]
//   N runs of each side (5 when not given); CASE one of listing, download, rows, memory;
//   --pages: album pages of the listing case (200), fewer for a run under callgrind.

#include <curl/curl.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "bench/curl_baseline.h"
#include "bench/download_case.h"
#include "bench/listing_case.h"
#include "bench/qt_rows_case.h"
#include "bench/report.h"
#include "support/forum_site.h"
#include "web/transfer_settings.h"

namespace {

using namespace postpics::bench;

constexpr int kDefaultRuns = 5;
constexpr int kAlbumPages = 200;
constexpr int kPicturesPerPage = 10;
constexpr int kDownloadPictures = 500;
constexpr std::size_t kDownloadPictureSize = 100 * 1024;
constexpr int kQtRows = 10'000;
constexpr int kMemoryPictures = 10'000;

constexpr double kListingTargetRatio = 1.15;
constexpr double kDownloadTargetRatio = 1.10;
constexpr double kQtRowsTargetSeconds = 2.0;
constexpr double kMemoryTargetMegabytes = 100.0;

struct Options {
  int runs = kDefaultRuns;
  int albumPages = kAlbumPages;  // fewer for a run under callgrind
  std::string only;  // one case by name (for profiling it alone); every case when empty
};

constexpr const char* kUsage =
    "usage: postpics_end_to_end_bench [--runs N] [--only listing|download|rows|memory] [--pages N]\n";

Options optionsFrom(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) options.runs = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--only") == 0) options.only = argv[i + 1];
    else if (std::strcmp(argv[i], "--pages") == 0) options.albumPages = std::atoi(argv[i + 1]);
    else options.runs = 0;
  }
  if (argc % 2 == 0 || options.runs <= 0 || options.albumPages <= 0) {
    std::fputs(kUsage, stderr);
    std::exit(2);
  }
  return options;
}

// A private folder for the downloads and the CA bundle, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "postpics-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void trustLocalForum() {
  postpics::TransferSettings settings = postpics::transferSettings();
  settings.extraCaFile = postpics::testsupport::ForumServer::caFile();
  postpics::setTransferSettingsForTesting(settings);
}

int runCases(const Options& options) {
  const ScratchFolder scratch;
  postpics::testsupport::ForumSite site;
  trustLocalForum();
  const std::string testCaFile = postpics::transferSettings().extraCaFile;
  const std::string curlCaFile = caBundleWithSystemStore(testCaFile, scratch.path());
  const int runs = options.runs;
  const auto chosen = [&](const char* name) { return options.only.empty() || options.only == name; };

  std::printf("Local forum at %s; %d runs of each side, medians compared.\n\n", site.host().c_str(), runs);
  printReportHeader();
  if (chosen("listing")) {
    const ListingFigures listing =
        measureListing(site, {options.albumPages, kPicturesPerPage, curlCaFile, testCaFile}, runs);
    printComparison("album listing, " + std::to_string(options.albumPages) + " pages x 10, HTTPS (" +
                        std::to_string(listing.requests) + " req.)",
                    listing.times, kListingTargetRatio);
    printCurlFigure("curl trusting the test CA alone", listing.curlWithoutSystemStore);
  }
  if (chosen("download")) {
    const DownloadFigures download =
        measureDownload(site, kDownloadPictures, kDownloadPictureSize, scratch.path(), runs);
    printComparison("download all, 500 x 100 KB, HTTP, new folder", download.times, kDownloadTargetRatio);
    printComparison("  the same, replacing an earlier run's files", download.replacing, kDownloadTargetRatio);
  }
  if (chosen("rows")) {
    printDuration("10 000 rows + event passes, Qt offscreen", measureQtRows(kQtRows, runs), kQtRowsTargetSeconds);
  }
  if (chosen("memory")) {
    const ListingMemory memory = measureListingMemory(site, kMemoryPictures);
    printPeakMemory("peak RSS, listing 10 000 pictures", memory.peakKilobytes, memory.beforeKilobytes,
                    kMemoryTargetMegabytes);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  if (argc == 6 && std::strcmp(argv[1], kListingMemoryOption) == 0) {
    return listForPeakMemory(argv[2], argv[3], argv[4], argv[5]);
  }
  const Options options = optionsFrom(argc, argv);
  // The real list, drawn without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  try {
    return runCases(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "postpics_end_to_end_bench: %s\n", error.what());
    return 1;
  }
}
