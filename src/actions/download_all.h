#pragma once
// Saves every listed picture into a folder named after the caption, beside the program, and marks
// each row with the outcome.

#include <filesystem>

#include "actions/file_system.h"
#include "app/command_context.h"

namespace postpics {

// programDirectory is where the executable lives (start-up makes it the current directory).
void downloadAll(CommandContext& context, FileSystem& fileSystem, const std::filesystem::path& programDirectory);

// number with leading zeros; the count of zeros is |digits of number - totalLength|.
Text zeroPad(int number, int totalLength);

}  // namespace postpics
