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

// pictureHome is the folder the picture folder goes into: beside the program, or for an installed
// copy in the user's pictures folder (window/picture_home.h; start-up makes it the current directory).
// Counts saved and failed in the status line, and of the saved those found in the folder; stops at
// its next step when the user presses stop, and gives up, saying so, once the forum cannot be
// reached any more.
void downloadAll(CommandContext& context, FileSystem& fileSystem, const std::filesystem::path& pictureHome,
                 RowChoice choice = RowChoice::All);

// number with leading zeros; the count of zeros is |digits of number - totalLength|.
Text zeroPad(int number, int totalLength);

}  // namespace postpics
