#include "actions/download_all.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window/picture_list.h"
#include "actions/origin_attributes.h"
#include "actions/picture_check.h"
#include "actions/picture_folder.h"
#include "actions/picture_names.h"
#include "actions/plain_name.h"
#include "window/command_results.h"
#include "window/long_command.h"
#include "window/window_texts.h"
#include "window/window_while_waiting.h"
#include "text/cuts.h"
#include "text/numbers.h"
#include "text/rewrite.h"
#include "web/http_request.h"
#include "web/http_status.h"

namespace postpics {

namespace {

constexpr const char* kSavedMark = "\xA1\xCC";   // "√"
constexpr const char* kFailedMark = "\xA1\xC1";  // "×"
// "无法创建文件目录!"
constexpr const char* kFolderFailedMessage =
    "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC!";

// The most one picture may take. No forum picture comes near it: even a large photo is a few tens
// of megabytes. An answer past it is a server that never stops sending, which must end before it
// fills the disk.
constexpr std::int64_t kLargestPicture = std::int64_t{1} << 30;

// The folder named by the caption, or nothing when the caption is not one plain folder name: a
// title such as ".." or "a/b" must not lead the pictures out of the picture home.
std::optional<std::filesystem::path> pictureFolder(const Text& caption, const std::filesystem::path& pictureHome) {
  const std::string name = pictureFolderName(caption);
  if (!isPlainName(name)) return std::nullopt;
  return pictureHome / name;
}

// An existing folder (or even a file) of that name is taken as it is; writes into a file fail row
// by row. What an earlier run killed on its way left in the folder goes first.
bool prepareFolder(FileSystem& fileSystem, const Text& caption, const std::filesystem::path& pictureHome) {
  const std::optional<std::filesystem::path> folder = pictureFolder(caption, pictureHome);
  if (!folder || !(fileSystem.createDirectory(*folder) || fileSystem.exists(*folder))) return false;
  fileSystem.removeLeftovers(*folder);
  return true;
}

// Where row `number` (counted from 1) is saved, or nothing when its file name is not one plain name.
std::optional<std::filesystem::path> picturePath(const Text& caption, int number, int totalLength,
                                                 const Text& address,
                                                 const std::filesystem::path& pictureHome) {
  const std::optional<std::filesystem::path> folder = pictureFolder(caption, pictureHome);
  const std::string name = pictureFileName(zeroPad(number, totalLength), address);
  if (!folder || !isPlainName(name)) return std::nullopt;
  return *folder / name;
}

// How the fetch of one row's picture ended.
enum class RowOutcome {
  Saved,
  Failed,
  // Failed after its tries without ever reaching the forum: refused, unreachable, timed out
  // on the connect. Every other picture will fail the same way while that lasts.
  ForumUnreachable,
};

// Once this many pictures in a row have not reached the forum, it is gone (or the network is):
// the rest would only fail the same way, each after its tries. Three, so one picture on a host
// of its own that is down does not end the run.
constexpr int kUnreachablePicturesBeforeGivingUp = 3;

// The hook for a picture fetched while the forum may be gone: the same hook, but a failed try is
// not waited out and tried again. The first picture of such a streak has had its tries (1, 2
// and 4 s of back-off, or four connect time-outs of a host that drops every packet); the next
// ones get one try each, so the user hears within seconds (nothing listening) or about a minute
// (a black hole) instead of paying every picture's tries. A busy answer meanwhile is not waited
// out either; its row is marked × and "下载未完成的" fetches it later.
WhileWaiting withoutRetryWaits(WhileWaiting hook) {
  return [hook = std::move(hook)](const TransferProgress& progress) {
    return !progress.waitingToRetry && hook(progress);
  };
}

// Streams the picture into file as it arrives. Saved only when the whole answer arrived, the
// server called it a success and its first bytes are a picture's: an error page, with whatever
// status and label, or half a picture is no saved picture. A try cut short leaves its bytes in the
// file for the next try to go on from; a next try that must start over empties it first.
RowOutcome fetchPictureInto(FileSystem::FileInProgress& file, WindowServices& window, int row, const Text& address,
                            bool forumInDoubt) {
  HttpExchange exchange;  // nothing supplied but the hook: a direct GET with the default headers
  exchange.whileWaiting = keepWindowAlive(window, row);
  if (forumInDoubt) exchange.whileWaiting = withoutRetryWaits(std::move(exchange.whileWaiting));
  // The row comes into view before its fetch, however quickly the fetch then goes.
  window.showFetchProgress(row, {});
  std::int64_t inFile = 0;
  const BodySink sink = [&file, &inFile](std::string_view chunk) {
    inFile += static_cast<std::int64_t>(chunk.size());
    return inFile <= kLargestPicture && file.append(chunk);
  };
  const BodyRestart restart = [&file, &inFile] {
    inFile = 0;
    return file.restart();
  };
  const TransferOutcome outcome = performHttpRequest(address, exchange, sink, restart, pictureBodyCheck()).outcome;
  if (outcome.neverReachedServer) return RowOutcome::ForumUnreachable;
  return outcome.completed && isSuccessStatus(outcome.status) ? RowOutcome::Saved : RowOutcome::Failed;
}

RowOutcome saveRow(CommandContext& context, FileSystem& fileSystem, int row, int totalLength,
                   const std::filesystem::path& pictureHome, bool forumInDoubt) {
  const Text address = context.window.cellText(row, kAddressColumn);
  // The caption is read anew for every row, as the folder is named by whatever it shows.
  const std::optional<std::filesystem::path> path =
      picturePath(context.window.caption(), row + 1, totalLength, address, pictureHome);
  if (!path) return RowOutcome::Failed;
  FileSystem::FileInProgress file = fileSystem.startFile(*path);
  // A picture with nowhere to go is not fetched at all.
  if (!file.isOpen()) return RowOutcome::Failed;
  const RowOutcome fetched = fetchPictureInto(file, context.window, row, address, forumInDoubt);
  if (fetched != RowOutcome::Saved) return fetched;
  const Text post = postAddress(context.forumHost, context.post.threadId);
  return file.commit(originAttributes(address, post)) ? RowOutcome::Saved : RowOutcome::Failed;
}

// The rows a run fetches, in list order.
std::vector<int> rowsToFetch(const WindowServices& window, RowChoice choice) {
  std::vector<int> rows;
  for (int row = 0; row < window.rowCount(); ++row) {
    if (choice == RowChoice::All || window.cellText(row, kStatusColumn) != kSavedMark) rows.push_back(row);
  }
  return rows;
}

// Of rows, those whose pictures the folder does not hold yet, in list order. The others are
// marked √ and counted as found, without a request: saved by an earlier run, perhaps under
// another number.
std::vector<int> rowsNotInFolder(CommandContext& context, FileSystem& fileSystem, std::vector<int> rows,
                                 int totalLength, const std::filesystem::path& pictureHome, DownloadCount& count) {
  WindowServices& window = context.window;
  const Text caption = window.caption();
  const std::optional<std::filesystem::path> folder = pictureFolder(caption, pictureHome);
  if (!folder) return rows;
  std::vector<std::string> names;
  for (int row = 0; row < window.rowCount(); ++row) {
    const auto path = picturePath(caption, row + 1, totalLength, window.cellText(row, kAddressColumn), pictureHome);
    names.push_back(path ? path->filename().native() : std::string());
  }
  PictureFolder pictures(fileSystem, *folder, std::move(names));
  std::erase_if(rows, [&](int row) {
    if (!pictures.holdsPictureOf(row)) return false;
    window.setCellText(row, kStatusColumn, kSavedMark);
    ++count.saved;
    ++count.found;
    return true;
  });
  return rows;
}

// Marks the row with its outcome and counts it. A stop abandons the picture in flight: its row
// keeps whatever mark it had, written back so that the fetch's progress leaves the cell as a new
// mark would take it.
void markRow(WindowServices& window, int row, RowOutcome outcome, bool stopped, DownloadCount& count) {
  if (stopped && outcome != RowOutcome::Saved) {
    window.setCellText(row, kStatusColumn, window.cellText(row, kStatusColumn));
    return;
  }
  const bool saved = outcome == RowOutcome::Saved;
  window.setCellText(row, kStatusColumn, saved ? kSavedMark : kFailedMark);
  ++(saved ? count.saved : count.failed);
  if (saved) ++count.fetched;
  window.showStatus(downloadStatus(count));
}

}  // namespace

void downloadAll(CommandContext& context, FileSystem& fileSystem, const std::filesystem::path& pictureHome,
                 RowChoice choice) {
  WindowServices& window = context.window;
  // Read once: rows are not counted again during the loop.
  std::vector<int> rows = rowsToFetch(window, choice);
  DownloadCount count{.saved = window.rowCount() - static_cast<int>(rows.size()), .rows = window.rowCount()};
  startLongCommand(window, downloadStatus(count));
  const bool folderReady = prepareFolder(fileSystem, window.caption(), pictureHome);
  if (!folderReady) window.messageBox(kFolderFailedMessage, MessageIcon::Error);
  const int totalLength = textLength(context.post.pictureTotal);
  // Finishing fetches only what the folder lacks; download all fetches every row anew.
  if (choice == RowChoice::NotSaved && folderReady) {
    rows = rowsNotInFolder(context, fileSystem, std::move(rows), totalLength, pictureHome, count);
    window.showStatus(downloadStatus(count));
  }
  DownloadEnd end = DownloadEnd::Complete;
  int unreachableInARow = 0;
  for (const int row : rows) {
    const RowOutcome outcome = saveRow(context, fileSystem, row, totalLength, pictureHome, unreachableInARow > 0);
    // The controls are gone with the window: nothing is left to mark or unlock.
    if (window.windowClosed()) return;
    const bool stopped = window.stopRequested();
    markRow(window, row, outcome, stopped, count);
    unreachableInARow = outcome == RowOutcome::ForumUnreachable ? unreachableInARow + 1 : 0;
    if (unreachableInARow >= kUnreachablePicturesBeforeGivingUp) end = DownloadEnd::ForumUnreachable;
    if (stopped) end = DownloadEnd::Stopped;
    if (end != DownloadEnd::Complete) break;
    window.runPendingEvents();
    if (window.windowClosed()) return;
    if (window.stopRequested()) {
      end = DownloadEnd::Stopped;
      break;
    }
  }
  endLongCommand(window, downloadEndStatus(end, count));
  // After the unlock: the user asked for none of this, and is told what is left to fetch.
  if (end == DownloadEnd::ForumUnreachable) {
    window.messageBox(forumUnreachableMessage(count.saved, count.rows - count.saved), MessageIcon::Error);
  }
}

Text zeroPad(int number, int totalLength) {
  const Text digits = toText(number);
  // The absolute difference, so a number longer than the total gets zeros too: row 1234 of a
  // three-digit total is saved as 01234.
  const int zeros = std::abs(textLength(digits) - totalLength);
  return repeatText(zeros, "0") + digits;
}

}  // namespace postpics
