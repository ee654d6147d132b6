#include "bench/close_during_stall.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "bench/driven_window.h"
#include "bench/extra_trust.h"
#include "bench/child_process.h"
#include "bench/saved_pictures.h"
#include "support/forum_pictures.h"

namespace postpics::bench {
namespace {

constexpr char kStalledThread[] = "8200000006";
constexpr int kChildArguments = 6;  // the program, the option and four values
// Long enough for the fetch to be under way, its connection and TLS included: the forum checks
// that the picture was asked for.
constexpr std::chrono::milliseconds kCloseAfter{1000};

// Both processes read the same clock (CLOCK_MONOTONIC), so one's reading holds in the other.
long long monotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::vector<double> measureCloseDuringStall(testsupport::ForumSite& site, const std::filesystem::path& scratch,
                                            int runs) {
  const testsupport::PublishedPost post = site.publish(
      {.threadId = kStalledThread, .pictureCount = 1, .pictureAnswers = {{1, testsupport::PictureAnswer::Stall}}});
  const std::string path = testsupport::picturePath(site.host(), post.pictureIds.front());
  const std::filesystem::path programDirectory = scratch / "stall-program";
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    site.server().clearRequests();
    const std::string closedAt = outputOfThisProgram({kCloseDuringStallOption, site.host(),
                                                      testsupport::ForumServer::caFile(), "https://" + site.host() + path,
                                                      programDirectory.string()});
    const long long ended = monotonicNanoseconds();
    if (site.server().requestsTo(path).size() != 1) {
      throw std::runtime_error("the stalled picture was not asked for once before the close");
    }
    seconds.push_back(static_cast<double>(ended - std::stoll(closedAt)) / 1e9);
  }
  site.server().clearRequests();
  return seconds;
}

int closeDuringStalledDownload(int argc, char** argv) {
  if (argc != kChildArguments) return 2;
  int qtArguments = 1;
  QApplication application(qtArguments, argv);
  trustForTransfers(argv[3]);
  DrivenWindow driven(argv[2], argv[5]);
  showListedPictures(driven.window(), driven.post(), "stall", {argv[4]});
  QTimer::singleShot(0, &driven.window(), [&driven] { driven.downloadAll(); });
  QTimer::singleShot(kCloseAfter, &driven.window(), [&driven] {
    std::printf("%lld\n", monotonicNanoseconds());
    std::fflush(stdout);
    // As the desktop's close button arrives: a close event for the window's native window.
    QCoreApplication::postEvent(driven.window().windowHandle(), new QCloseEvent());
  });
  return QApplication::exec();
}

}  // namespace postpics::bench
