#include "actions/download_all.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "window/picture_list.h"
#include "actions/picture_names.h"
#include "actions/plain_name.h"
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

// Streams the picture into file as it arrives. True only when the whole answer arrived and the
// server called it a success: an error page or half a picture is no saved picture. A try cut
// short leaves its bytes in the file for the next try to go on from; a next try that must start
// over empties it first.
bool fetchPictureInto(FileSystem::FileInProgress& file, WindowServices& window, int row, const Text& address) {
  HttpExchange exchange;  // nothing supplied but the hook: a direct GET with the default headers
  exchange.whileWaiting = keepWindowAlive(window, row);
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
  const TransferOutcome outcome = performHttpRequest(address, exchange, sink, restart).outcome;
  return outcome.completed && isSuccessStatus(outcome.status);
}

bool saveRow(CommandContext& context, FileSystem& fileSystem, int row, int totalLength,
             const std::filesystem::path& pictureHome) {
  const Text address = context.window.cellText(row, kAddressColumn);
  // The caption is read anew for every row, as the folder is named by whatever it shows.
  const std::optional<std::filesystem::path> path =
      picturePath(context.window.caption(), row + 1, totalLength, address, pictureHome);
  if (!path) return false;
  FileSystem::FileInProgress file = fileSystem.startFile(*path);
  // A picture with nowhere to go is not fetched at all.
  return file.isOpen() && fetchPictureInto(file, context.window, row, address) && file.commit();
}

}  // namespace

void downloadAll(CommandContext& context, FileSystem& fileSystem, const std::filesystem::path& pictureHome) {
  WindowServices& window = context.window;
  window.lockControls(true);
  if (!prepareFolder(fileSystem, window.caption(), pictureHome)) {
    window.messageBox(kFolderFailedMessage, MessageIcon::Error);
  }
  const int rowCount = window.rowCount();
  const int totalLength = textLength(context.post.pictureTotal);
  for (int row = 0; row < rowCount; ++row) {
    const bool saved = saveRow(context, fileSystem, row, totalLength, pictureHome);
    window.setCellText(row, kStatusColumn, saved ? kSavedMark : kFailedMark);
    window.runPendingEvents();
    // The controls are gone with the window: nothing is left to mark or unlock.
    if (window.windowClosed()) return;
  }
  window.lockControls(false);
}

Text zeroPad(int number, int totalLength) {
  const Text digits = toText(number);
  // The absolute difference, so a number longer than the total gets zeros too: row 1234 of a
  // three-digit total is saved as 01234.
  const int zeros = std::abs(textLength(digits) - totalLength);
  return repeatText(zeros, "0") + digits;
}

}  // namespace postpics
