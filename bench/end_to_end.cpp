// The end-to-end benchmark: starts the local forum and, in one run, times the album listing and
// download all against plain curl doing the same requests, on loopback and over a long link; the
// real window's list under a listing's load, how soon its stop button frees it, how soon download
// all gives up on a forum that is gone, how the window keeps turning while a saved picture of
// ten megabytes comes up as a row's tooltip, and the peak memory of a long listing. Prints medians
// and ratios. Also download all with several pictures in flight against peers that keep as many,
// what "下载未完成的" asks for and takes over a changed thread's folder, and what flushing every
// saved picture costs.
//
//   postpics_end_to_end_bench [--runs N] [--only CASE] [--pages N] [--delay-ms N]
//   N runs of each side (5 when not given); CASE one of listing, download, flaky, returning, flush,
//   longlink, parallel, window, stop, gone, tip, rows, memory;
//   --pages: album pages of the listing case (200), fewer for a run under callgrind;
//   --delay-ms: the long link's one-way delay (25).

#include <curl/curl.h>
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/close_during_stall.h"
#include "bench/curl_baseline.h"
#include "bench/download_case.h"
#include "bench/flaky_forum_case.h"
#include "bench/forum_gone_case.h"
#include "bench/extra_trust.h"
#include "bench/listing_case.h"
#include "bench/long_link_case.h"
#include "bench/picture_tip_case.h"
#include "bench/qt_rows_case.h"
#include "bench/report.h"
#include "bench/returning_case.h"
#include "bench/stop_case.h"
#include "bench/window_turns_case.h"
#include "support/forum_site.h"

namespace {

using namespace postpics::bench;

constexpr int kDefaultRuns = 5;
constexpr int kAlbumPages = 200;
constexpr int kPicturesPerPage = 10;
constexpr int kDownloadPictures = 500;
constexpr int kFlushPictures = 300;
constexpr std::size_t kDownloadPictureSize = 100 * 1024;
constexpr std::chrono::milliseconds kOneWayDelay{25};
constexpr int kLongLinkPictures = 300;
constexpr int kPerAddressPictures = 30;
constexpr int kWindowDownloadPictures = 100;
// Bandwidth rather than round trips: fewer, larger pictures.
constexpr int kLargePictures = 40;
constexpr std::size_t kLargePictureSize = 4 * 1024 * 1024;
constexpr int kQtRows = 10'000;
constexpr int kMemoryPictures = 10'000;

constexpr double kListingTargetRatio = 1.10;
constexpr double kDownloadTargetRatio = 1.10;
constexpr double kRoundTripsTarget = 1.10;
// Several pictures in flight: as fast as the faster peer that keeps as many going, and far
// faster than one at a time.
constexpr double kParallelTargetRatio = 1.10;
constexpr double kParallelTargetSpeedup = 3.0;
constexpr double kEventLoopGapTargetSeconds = 0.050;
constexpr double kCloseToExitTargetSeconds = 0.5;
// A stop the user sees take effect: the controls free within a fifth of a second.
constexpr double kStopTargetSeconds = 0.2;
// Download all gives up on a forum that is gone within these, counted from its first connect.
constexpr double kNothingListeningTargetSeconds = 30;
constexpr double kBlackHoleTargetSeconds = 90;
constexpr double kQtRowsTargetSeconds = 2.0;
constexpr double kMemoryTargetMegabytes = 100.0;

struct Options {
  int runs = kDefaultRuns;
  int albumPages = kAlbumPages;  // fewer for a run under callgrind
  std::chrono::milliseconds oneWayDelay = kOneWayDelay;
  std::string only;  // one case by name (for profiling it alone); every case when empty
};

constexpr const char* kUsage =
    "usage: postpics_end_to_end_bench [--runs N]\n"
    "         [--only listing|download|flaky|returning|flush|longlink|parallel|window|stop|gone|tip|rows|memory]\n"
    "                                 [--pages N] [--delay-ms N]\n";

Options optionsFrom(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) options.runs = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--only") == 0) options.only = argv[i + 1];
    else if (std::strcmp(argv[i], "--pages") == 0) options.albumPages = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--delay-ms") == 0) options.oneWayDelay = std::chrono::milliseconds(std::atoi(argv[i + 1]));
    else options.runs = 0;
  }
  if (argc % 2 == 0 || options.runs <= 0 || options.albumPages <= 0 || options.oneWayDelay.count() <= 0) {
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

void measureOnLoopback(postpics::testsupport::ForumSite& site, const CurlTrust& trust, const Options& options,
                       const std::filesystem::path& scratch, const std::function<bool(const char*)>& chosen) {
  if (chosen("listing")) {
    const ListingFigures listing = measureListing(site, {options.albumPages, kPicturesPerPage, trust}, options.runs);
    printComparison("album listing, " + std::to_string(options.albumPages) + " pages x 10, HTTPS (" +
                        std::to_string(listing.requests) + " req.)",
                    listing.times, kListingTargetRatio);
    printCurlFigure("curl, one call trusting the system store too", listing.curlWithSystemStore);
    printCurlFigure("curl, a connection per address", listing.curlPerAddress);
  }
  if (chosen("download")) {
    const DownloadFigures download = measureDownload(site, kDownloadPictures, kDownloadPictureSize, scratch, options.runs);
    printComparison("download all, 500 x 100 KB, HTTP, new folder", download.times, kDownloadTargetRatio);
    printCurlFigure("curl, a connection per address", download.curlPerAddress);
    printComparison("  the same, replacing an earlier run's files", download.replacing, kDownloadTargetRatio);
  }
  if (chosen("flaky")) printFlakyForum(measureFlakyForum(site, scratch, options.runs));
  if (chosen("returning")) printReturningRun(measureReturningRun(site, kDownloadPictureSize, scratch, options.runs));
  if (chosen("flush")) {
    printFlushCost(measureFlushCost(site, kFlushPictures, kDownloadPictureSize, scratch, options.runs));
  }
}

void measureOverLongLink(postpics::testsupport::ForumSite& site, const LongLinkForum& forum, const CurlTrust& trust,
                         const Options& options, const std::filesystem::path& scratch) {
  std::printf("\nOver a long link of %.0f ms round trip (relay at %s), round trips per request:\n",
              forum.roundTripSeconds() * 1e3, forum.host().c_str());
  const LongLinkFigures figures = measureLongLink(site, forum, {trust, kPerAddressPictures, scratch}, options.runs);
  printRoundTrips("Analyse: post page + 31 album pages, HTTPS", figures.listing, figures.roundTripSeconds,
                  kRoundTripsTarget);
  printRoundTrips("download all, 300 x 100 KB, HTTPS", figures.download, figures.roundTripSeconds, kRoundTripsTarget);
}

void measureParallel(const LongLinkForum& forum, const CurlTrust& trust, const Options& options,
                     const std::filesystem::path& scratch) {
  printParallelDownload(measureParallelDownload(forum, trust, scratch, "parallel", options.runs), kParallelTargetRatio,
                        kParallelTargetSpeedup);
  postpics::testsupport::ForumSite largeSite;
  const LongLinkForum large(largeSite, options.oneWayDelay, {kLargePictures, kLargePictureSize});
  printParallelDownload(measureParallelDownload(large, trust, scratch, "parallel-large", options.runs),
                        kParallelTargetRatio, kParallelTargetSpeedup);
  const DownloadMemory memory = measureDownloadMemory(large, trust.oneCall, scratch);
  printPeakMemory("peak RSS, download all of 40 x 4 MB", memory.peakKilobytes, memory.beforeKilobytes,
                  kMemoryTargetMegabytes);
}

void measureLiveWindow(postpics::testsupport::ForumSite& site, const LongLinkForum& forum, const Options& options,
                       const std::filesystem::path& scratch) {
  std::printf("\nThe real window (Qt offscreen, a process of its own per run) over the long link:\n");
  const WindowTurnFigures turns = measureWindowTurns(site, forum, scratch, kWindowDownloadPictures, options.runs);
  printEventLoopGaps("largest event-loop gap, Analyse (32 req.)", turns.analyse, kEventLoopGapTargetSeconds);
  printEventLoopGaps("largest event-loop gap, download all (100 req.)", turns.download, kEventLoopGapTargetSeconds);
  printDuration("close request to process end, stalled picture", measureCloseDuringStall(site, scratch, options.runs),
                kCloseToExitTargetSeconds);
}

int runCases(const Options& options) {
  const ScratchFolder scratch;
  postpics::testsupport::ForumSite site;
  const std::string testCaFile = postpics::testsupport::ForumServer::caFile();
  trustForTransfers(testCaFile);
  const CurlTrust trust{testCaFile, caBundleWithSystemStore(testCaFile, scratch.path())};
  const auto chosen = [&](const char* name) { return options.only.empty() || options.only == name; };

  std::printf("Local forum at %s; %d runs of each side, medians compared.\n\n", site.host().c_str(), options.runs);
  printReportHeader();
  measureOnLoopback(site, trust, options, scratch.path(), chosen);
  if (chosen("longlink") || chosen("parallel") || chosen("window")) {
    const LongLinkForum forum(site, options.oneWayDelay, {kLongLinkPictures, kDownloadPictureSize});
    if (chosen("longlink")) measureOverLongLink(site, forum, trust, options, scratch.path());
    if (chosen("parallel")) measureParallel(forum, trust, options, scratch.path());
    if (chosen("window")) measureLiveWindow(site, forum, options, scratch.path());
  }
  if (chosen("stop")) {
    std::printf("\nThe stop button of the real window (Qt offscreen), click to unlocked controls:\n");
    const StopFigures stop = measureStop(site, scratch.path(), options.runs);
    printDurationWithCpu("stop during a stalled picture transfer", stop.duringTransfer, kStopTargetSeconds);
    printDurationWithCpu("stop during the wait before another try", stop.duringBackOff, kStopTargetSeconds);
  }
  if (chosen("gone")) {
    std::printf("\nDownload all of 10 pictures on a forum that is gone, start to message (real time-outs):\n");
    const ForumGoneFigures gone = measureForumGone(scratch.path(), options.runs);
    printDuration("nothing listening", gone.nothingListening, kNothingListeningTargetSeconds);
    printDuration("a black hole (connects time out)", gone.blackHole, kBlackHoleTargetSeconds);
  }
  if (chosen("tip")) {
    std::printf("\nThe real window (Qt offscreen), the pointer at rest on a row marked √ until its picture shows:\n");
    const PictureTipFigures tip = measurePictureTip(scratch.path(), options.runs);
    char jpeg[80];
    char png[80];
    std::snprintf(jpeg, sizeof jpeg, "largest event-loop gap, %.1f MB JPEG", tip.jpegMegabytes);
    std::snprintf(png, sizeof png, "largest event-loop gap, %.1f MB PNG", tip.pngMegabytes);
    printEventLoopGaps(jpeg, tip.jpeg, kEventLoopGapTargetSeconds);
    printEventLoopGaps(png, tip.png, kEventLoopGapTargetSeconds);
  }
  if (chosen("rows")) {
    printDuration("10 000 rows + event passes, Qt offscreen", measureQtRows(kQtRows, options.runs),
                  kQtRowsTargetSeconds, true);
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
  // The children some cases start: this program again, told what to do by its first argument.
  if (argc == 6 && std::strcmp(argv[1], kListingMemoryOption) == 0) {
    return listForPeakMemory(argv[2], argv[3], argv[4], argv[5]);
  }
  if (argc > 1 && std::strcmp(argv[1], kWindowTurnsOption) == 0) return reportWindowTurns(argc, argv);
  if (argc == 6 && std::strcmp(argv[1], kDownloadMemoryOption) == 0) {
    return downloadForPeakMemory(argv[2], argv[3], argv[4], argv[5]);
  }
  if (argc > 1 && std::strcmp(argv[1], kCloseDuringStallOption) == 0) return closeDuringStalledDownload(argc, argv);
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
