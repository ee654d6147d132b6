#pragma once
// Saves every listed picture into a folder named after the caption, in the picture home (beside
// the program, or the installed copy's folder under the user's pictures), and marks each row
// with the outcome.

#include <filesystem>

#include "actions/file_system.h"
#include "window/command_context.h"

namespace postpics {

// Which rows a run fetches: every one ("下载全部"), each new file replacing the old only once it is
// whole and a picture; or ("下载未完成的") those not marked √ yet whose pictures the folder does
// not hold either, under their names or under other numbers (actions/picture_folder.h): after a
// stop, a crash or a new start, and after the thread changed. Both into the same folder under the
// same names.
enum class RowChoice { All, NotSaved };

// How many pictures a run keeps in flight at once, over all hosts; each host takes as many until
// it says it is busy, then one at a time. Several, since one at a time pays a round trip per
// picture on top of its bytes; 1 fetches the rows one after another, in list order.
struct DownloadPace {
  int picturesInFlight = 1;
};
// The pace the program was built with.
DownloadPace builtDownloadPace();

// pictureHome is the folder the picture folder goes into: beside the program, or for an installed
// copy in the user's pictures folder (window/picture_home.h; start-up makes it the current directory).
// Counts saved and failed in the status line, and of the saved those found in the folder; stops at
// once, dropping every picture in flight, when the user presses stop. A picture host that cannot
// be reached any more is given up with its rows left unmarked, and the run says so at its end.
void downloadAll(CommandContext& context, FileSystem& fileSystem, const std::filesystem::path& pictureHome,
                 RowChoice choice = RowChoice::All, const DownloadPace& pace = builtDownloadPace());

// number with leading zeros; the count of zeros is |digits of number - totalLength|.
Text zeroPad(int number, int totalLength);

}  // namespace postpics
