#include "actions/download_run.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "actions/host_queues.h"
#include "actions/origin_attributes.h"
#include "actions/picture_check.h"
#include "actions/picture_paths.h"
#include "text/cuts.h"
#include "text/while_waiting_period.h"
#include "web/http_request.h"
#include "web/http_status.h"
#include "web/request_host.h"
#include "web/request_tries.h"
#include "web/transfer_loop.h"
#include "window/long_command.h"
#include "window/picture_list.h"

namespace postpics {
namespace {

// The most one picture may take. No forum picture comes near it: even a large photo is a few tens
// of megabytes. An answer past it is a server that never stops sending, which must end before it
// fills the disk.
constexpr std::int64_t kLargestPicture = std::int64_t{1} << 30;

// One row's picture on its way: the file it streams into as it arrives, and the request that
// fills it. The file is saved only when the whole answer arrived, the server called it a success
// and its first bytes are a picture's: an error page, with whatever status and label, or half a
// picture is no saved picture. A try cut short leaves its bytes in the file for the next try to
// go on from; a next try that must start over empties it first.
struct PictureInFlight {
  PictureInFlight(FileSystem& fileSystem, const std::filesystem::path& path, int row, Text address, Text host)
      : row(row), address(std::move(address)), host(std::move(host)), file(fileSystem.startFile(path)) {}

  int row;
  Text address;
  Text host;
  FileSystem::FileInProgress file;
  std::int64_t inFile = 0;
  const BodySink sink = [this](std::string_view chunk) {
    inFile += static_cast<std::int64_t>(chunk.size());
    return inFile <= kLargestPicture && file.append(chunk);
  };
  const BodyRestart restart = [this] {
    inFile = 0;
    return file.restart();
  };
  const BodyStartCheck check = pictureBodyCheck();
  HttpExchange exchange;  // nothing supplied: a direct GET with the default headers
  int waitsShown = 0;  // the waits for another try the row has shown
  // Declared last, so it is taken off the connections before the file it writes into goes.
  std::unique_ptr<RequestTries> request;
};

// postAddress: the post's own address, which the saved picture names as where it was found.
RowOutcome outcomeOf(PictureInFlight& picture, const Text& postAddress) {
  const TransferOutcome& outcome = picture.request->result().outcome;
  if (outcome.neverReachedServer) return RowOutcome::HostUnreachable;
  if (!outcome.completed || !isSuccessStatus(outcome.status)) return RowOutcome::Failed;
  return picture.file.commit(originAttributes(picture.address, postAddress)) ? RowOutcome::Saved : RowOutcome::Failed;
}

// Marks the row with its outcome and counts it.
void markRow(WindowServices& window, int row, RowOutcome outcome, DownloadCount& count) {
  const bool saved = outcome == RowOutcome::Saved;
  window.setCellText(row, kStatusColumn, saved ? kSavedMark : kFailedMark);
  ++(saved ? count.saved : count.failed);
  if (saved) ++count.fetched;
  window.showStatus(downloadStatus(count));
  window.showRowsDone(count.saved + count.failed, count.rows);
}

// The pictures of one run, several in flight at once on the thread's connections, each host
// taking its own share: the earliest rows go first, a row is marked the moment its picture ends,
// and the window turns between rounds.
class DownloadRun {
 public:
  DownloadRun(CommandContext& context, FileSystem& fileSystem, const std::filesystem::path& pictureHome,
              const DownloadPace& pace, DownloadCount& count)
      : window_(context.window),
        fileSystem_(fileSystem),
        pictureHome_(pictureHome),
        totalLength_(textLength(context.post.pictureTotal)),
        postAddress_(postAddress(context.forumHost, context.post.threadId)),
        picturesInFlight_(std::max(1, pace.picturesInFlight)),
        queues_(picturesInFlight_),
        count_(count) {}

  // How the run ended; none when the window was closed under it.
  std::optional<DownloadEnd> fetch(const std::vector<int>& rows) {
    for (const int row : rows) {
      if (!queue(row)) return interrupted();
    }
    TransferLoop::Clock::time_point lastTurn = loop_.now();
    for (;;) {
      if (!startPictures()) return interrupted();
      if (inFlight_.empty() && !queues_.rowsLeftToFetch()) break;
      const TransferLoop::Clock::time_point time = loop_.round(requests());
      if (!collectEnded()) return interrupted();
      if (time - lastTurn >= kWhileWaitingPeriod) {
        if (!turn()) return interrupted();
        lastTurn = loop_.now();
      }
    }
    // A host given up is told, whether rows of it were left or its last ones failed.
    return queues_.anyGivenUp() ? DownloadEnd::ForumUnreachable : DownloadEnd::Complete;
  }

 private:
  // A row whose address names no web host has no picture to ask for: × at once, and it says
  // nothing about any host.
  // False once the window is closed or the user asked to stop.
  bool queue(int row) {
    const std::optional<Text> host = requestHost(window_.cellText(row, kAddressColumn));
    if (!host) return markEnded(row, RowOutcome::Failed);
    queues_.add(row, *host);
    return true;
  }

  // Marks the row, then the window runs all its waiting events, the user's too, as it did between
  // two pictures when they came one at a time; the controls are locked, so what the user did
  // waits its turn, and only the stop (or a close) has something to do. False once the window is
  // closed or the user asked to stop.
  bool markEnded(int row, RowOutcome outcome) {
    markRow(window_, row, outcome, count_);
    window_.runPendingEvents();
    return !commandInterrupted(window_);
  }

  // False once the window is closed or the user asked to stop.
  bool startPictures() {
    while (static_cast<int>(inFlight_.size()) < picturesInFlight_) {
      const std::optional<int> row = queues_.takeNext(loop_.now());
      if (!row) return true;
      if (!startPicture(*row)) return false;
    }
    return true;
  }

  // False once the window is closed or the user asked to stop.
  bool startPicture(int row) {
    const Text address = window_.cellText(row, kAddressColumn);
    const Text host = *requestHost(address);
    // The caption is read anew for every row, as the folder is named by whatever it shows.
    const std::optional<std::filesystem::path> path =
        picturePath(window_.caption(), row + 1, totalLength_, address, pictureHome_);
    std::unique_ptr<PictureInFlight> picture;
    if (path) picture = std::make_unique<PictureInFlight>(fileSystem_, *path, row, address, host);
    // A picture with nowhere to go is not fetched at all.
    if (picture && picture->file.isOpen() && loop_.usable()) {
      // After a picture that never reached its host, the next one there gets one try: the host
      // is found gone within seconds instead of after every picture's back-off.
      const std::optional<int> maxTries = queues_.inDoubt(host) ? std::optional<int>(1) : std::nullopt;
      picture->request =
          prepareHttpRequest(address, picture->exchange, picture->sink, picture->restart, picture->check, maxTries);
    }
    if (!picture || !picture->request) {
      // Nothing went out: the host's streak stands as it was.
      queues_.neverSent(host);
      return markEnded(row, RowOutcome::Failed);
    }
    // The row comes into view before its fetch, however quickly the fetch then goes.
    window_.showFetchProgress(row, {});
    loop_.start(*picture->request);
    inFlight_.push_back(std::move(picture));
    return true;
  }

  std::vector<RequestTries*> requests() const {
    std::vector<RequestTries*> running;
    for (const auto& picture : inFlight_) running.push_back(picture->request.get());
    return running;
  }

  // Marks the rows whose pictures ended, each with its pass of the window's events, and holds
  // back the hosts that asked for a wait. False once the window is closed or the user asked to
  // stop.
  bool collectEnded() {
    for (auto picture = inFlight_.begin(); picture != inFlight_.end();) {
      RequestTries& request = *(*picture)->request;
      if (request.waitAskedByServer()) queues_.holdBack((*picture)->host, *request.nextTryAt());
      showWaitAsItStarts(**picture);
      if (!request.done()) {
        ++picture;
        continue;
      }
      const RowOutcome outcome = outcomeOf(**picture, postAddress_);
      const int row = (*picture)->row;
      queues_.ended((*picture)->host, outcome);
      picture = inFlight_.erase(picture);
      if (!markEnded(row, outcome)) return false;
    }
    return true;
  }

  // A wait between two tries may be shorter than the window's turns: the row shows it anyway.
  void showWaitAsItStarts(PictureInFlight& picture) {
    const int waits = picture.request->waitsBegun();
    if (waits > picture.waitsShown) showProgress(picture, true);
    picture.waitsShown = waits;
  }

  void showProgress(const PictureInFlight& picture, bool waitBegan = false) {
    const TransferProgress progress = picture.request->progress();
    window_.showFetchProgress(picture.row,
                              {progress.received, progress.expected, progress.waitingToRetry || waitBegan});
  }

  // The window's events but the user's, then each picture's progress in its row, the earliest
  // row last so that it stays in view. False once the window is closed or the user asked to stop.
  bool turn() {
    window_.runEventsHoldingInput();
    if (commandInterrupted(window_)) return false;
    for (auto picture = inFlight_.rbegin(); picture != inFlight_.rend(); ++picture) showProgress(**picture);
    return true;
  }

  // Every picture in flight is dropped, leaving no file; its row keeps whatever mark it had,
  // written back so that the fetch's progress leaves the cell as a new mark would take it.
  std::optional<DownloadEnd> interrupted() {
    if (window_.windowClosed()) return std::nullopt;
    for (const auto& picture : inFlight_) {
      window_.setCellText(picture->row, kStatusColumn, window_.cellText(picture->row, kStatusColumn));
    }
    inFlight_.clear();
    return DownloadEnd::Stopped;
  }

  WindowServices& window_;
  FileSystem& fileSystem_;
  const std::filesystem::path& pictureHome_;
  const int totalLength_;
  const Text postAddress_;
  const int picturesInFlight_;
  HostQueues queues_;
  DownloadCount& count_;
  TransferLoop loop_;
  std::vector<std::unique_ptr<PictureInFlight>> inFlight_;
};

}  // namespace

std::optional<DownloadEnd> fetchRows(CommandContext& context, FileSystem& fileSystem,
                                     const std::filesystem::path& pictureHome, const DownloadPace& pace,
                                     const std::vector<int>& rows, DownloadCount& count) {
  return DownloadRun(context, fileSystem, pictureHome, pace, count).fetch(rows);
}

}  // namespace postpics
