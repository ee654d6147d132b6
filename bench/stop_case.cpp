#include "bench/stop_case.h"

#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <time.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "app/picture_list_view.h"
#include "bench/driven_window.h"
#include "bench/saved_pictures.h"
#include "support/forum_pictures.h"
#include "web/transfer_settings.h"
#include "window/picture_list.h"

namespace postpics::bench {
namespace {

constexpr char kStalledThread[] = "8200000007";
constexpr char kFailingThread[] = "8200000008";
// Long enough for the fetch to be under way (connection and TLS included), or for the failed
// try's wait to have begun: the forum answers the 500 at once.
constexpr std::chrono::milliseconds kStopAfter{1000};
// The wait before the second try: a minute, so the click always falls into it.
constexpr std::chrono::minutes kLongBackOff{1};

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One run in a new window: the picture at address, the click kStopAfter into download all.
RunTime stopOnce(testsupport::ForumSite& site, const std::string& address, const std::string& path,
                 const std::filesystem::path& programDirectory) {
  site.server().clearRequests();
  DrivenWindow driven(site.host(), programDirectory);
  showListedPictures(driven.window(), driven.post(), "stop", {address});
  auto& button = *driven.window().findChild<QPushButton*>();
  std::chrono::steady_clock::time_point clicked;
  double cpuAtClick = 0;
  QTimer::singleShot(kStopAfter, &driven.window(), [&] {
    clicked = std::chrono::steady_clock::now();
    cpuAtClick = threadCpuSeconds();
    // Queued as the window system queues a click: the window takes it at its next event pass,
    // which the transfer's wait gives it every few milliseconds; that wait is timed too.
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    QWindow& window = *driven.window().windowHandle();
    const QPoint at = button.geometry().center();
    QWindowSystemInterface::handleMouseEvent<Queued>(&window, at, window.mapToGlobal(at), Qt::LeftButton,
                                                     Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(&window, at, window.mapToGlobal(at), Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
  });
  driven.downloadAll();  // returns once the command has ended and freed the controls
  const RunTime time{std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count(),
                     threadCpuSeconds() - cpuAtClick};
  const bool stopped = site.server().requestsTo(path).size() == 1 &&
                       driven.window().cellText(0, kStatusColumn).empty() && button.isEnabled() &&
                       driven.window().findChild<PictureListView*>()->isEnabled();
  if (!stopped) throw std::runtime_error("the click did not stop download all where it waited");
  return time;
}

RunTimes stopRuns(testsupport::ForumSite& site, const char* threadId, testsupport::PictureAnswer answer,
                  const std::filesystem::path& programDirectory, int runs) {
  const testsupport::PublishedPost post =
      site.publish({.threadId = threadId, .pictureCount = 1, .pictureAnswers = {{1, answer}}});
  const std::string path = testsupport::picturePath(site.host(), post.pictureIds.front());
  RunTimes times;
  for (int run = 0; run < runs; ++run) times.add(stopOnce(site, "https://" + site.host() + path, path, programDirectory));
  site.server().clearRequests();
  return times;
}

}  // namespace

StopFigures measureStop(testsupport::ForumSite& site, const std::filesystem::path& scratch, int runs) {
  const std::filesystem::path programDirectory = scratch / "stop-program";
  StopFigures figures;
  figures.duringTransfer = stopRuns(site, kStalledThread, testsupport::PictureAnswer::Stall, programDirectory, runs);
  const TransferSettings original = transferSettings();
  TransferSettings longWait = original;
  longWait.retry.firstWait = kLongBackOff;
  setTransferSettingsForTesting(longWait);
  figures.duringBackOff =
      stopRuns(site, kFailingThread, testsupport::PictureAnswer::ServerError, programDirectory, runs);
  setTransferSettingsForTesting(original);
  return figures;
}

}  // namespace postpics::bench
