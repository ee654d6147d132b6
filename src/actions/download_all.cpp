#include "actions/download_all.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actions/download_run.h"
#include "actions/picture_folder.h"
#include "actions/picture_paths.h"
#include "config/build_config.h"
#include "window/long_command.h"
#include "window/picture_list.h"
#include "window/window_texts.h"
#include "text/cuts.h"
#include "text/numbers.h"
#include "text/rewrite.h"

namespace postpics {

namespace {

// "无法创建文件目录!"
constexpr const char* kFolderFailedMessage =
    "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC!";

// An existing folder (or even a file) of that name is taken as it is; writes into a file fail row
// by row. What an earlier run killed on its way left in the folder goes first.
bool prepareFolder(FileSystem& fileSystem, const Text& caption, const std::filesystem::path& pictureHome) {
  const std::optional<std::filesystem::path> folder = pictureFolder(caption, pictureHome);
  if (!folder || !(fileSystem.createDirectory(*folder) || fileSystem.exists(*folder))) return false;
  fileSystem.removeLeftovers(*folder);
  return true;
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

}  // namespace

DownloadPace builtDownloadPace() {
  return {.picturesInFlight = config::kPicturesInFlight};
}

void downloadAll(CommandContext& context, FileSystem& fileSystem, const std::filesystem::path& pictureHome,
                 RowChoice choice, const DownloadPace& pace) {
  WindowServices& window = context.window;
  // Read once: rows are not counted again during the run.
  std::vector<int> rows = rowsToFetch(window, choice);
  DownloadCount count{.saved = window.rowCount() - static_cast<int>(rows.size()), .rows = window.rowCount()};
  startLongCommand(window, downloadStatus(count));
  const bool folderReady = prepareFolder(fileSystem, window.caption(), pictureHome);
  if (!folderReady) window.messageBox(kFolderFailedMessage, MessageIcon::Error);
  // Finishing fetches only what the folder lacks; download all fetches every row anew.
  if (choice == RowChoice::NotSaved && folderReady) {
    rows = rowsNotInFolder(context, fileSystem, std::move(rows), textLength(context.post.pictureTotal), pictureHome,
                           count);
    window.showStatus(downloadStatus(count));
  }
  const std::optional<DownloadEnd> end = fetchRows(context, fileSystem, pictureHome, pace, rows, count);
  // The controls are gone with the window: nothing is left to mark or unlock.
  if (!end) return;
  endLongCommand(window, downloadEndStatus(*end, count));
  // After the unlock: the user asked for none of this, and is told what is left to fetch.
  if (*end == DownloadEnd::ForumUnreachable) {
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
