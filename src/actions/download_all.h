#pragma once
// Saves every listed picture into a folder named after the caption, in the picture home (beside
// the program, or the installed copy's folder under the user's pictures), and marks each row
// with the outcome.

#include <filesystem>

#include "actions/file_system.h"
#include "window/command_context.h"

namespace postpics {

// pictureHome is the folder the picture folder goes into: beside the program, or for an installed
// copy in the user's pictures folder (window/picture_home.h; start-up makes it the current directory).
void downloadAll(CommandContext& context, FileSystem& fileSystem, const std::filesystem::path& pictureHome);

// number with leading zeros; the count of zeros is |digits of number - totalLength|.
Text zeroPad(int number, int totalLength);

}  // namespace postpics
