#pragma once
// How long the program takes to end once its window is asked to close while download all waits
// on a picture that never comes: the window runs in a process of its own, the close request is
// posted to it mid-transfer, and the clock stops when that process has ended.

#include <filesystem>
#include <vector>

#include "support/forum_site.h"

namespace postpics::bench {

// Seconds from the close request to the process's end, one per run.
std::vector<double> measureCloseDuringStall(testsupport::ForumSite& site, const std::filesystem::path& scratch,
                                            int runs);

// How this program is started as the child of measureCloseDuringStall; four arguments follow.
inline constexpr char kCloseDuringStallOption[] = "--close-during-stall";
// The child's side: prints when it posted the close request; returns the exit status.
int closeDuringStalledDownload(int argc, char** argv);

}  // namespace postpics::bench
