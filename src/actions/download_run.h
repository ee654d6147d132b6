#pragma once
// The pictures of one download, several in flight at once on the thread's connections: each host
// counted, held back and given up on its own, every picture streamed into its own file and saved
// only when it is whole and a picture, each row marked the moment its picture ends.

#include <filesystem>
#include <optional>
#include <vector>

#include "actions/download_all.h"
#include "actions/file_system.h"
#include "window/command_context.h"
#include "window/command_results.h"

namespace postpics {

// Fetches the pictures of rows (in list order, the earliest first) into the picture folder the
// caption names in pictureHome, marking and counting each row in count as it ends. How the run
// ended; none when the window was closed under it, which is then left untouched.
std::optional<DownloadEnd> fetchRows(CommandContext& context, FileSystem& fileSystem,
                                     const std::filesystem::path& pictureHome, const DownloadPace& pace,
                                     const std::vector<int>& rows, DownloadCount& count);

}  // namespace postpics
