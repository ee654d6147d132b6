#pragma once
// The live window over the long link: the largest gap between two turns of the real window's
// event loop while Analyse lists the post's album and while download all fetches its pictures,
// both through the relay. Each run is a process of its own, so every run is the program's first
// commands after its start, with whatever it does once per process.

#include <filesystem>
#include <vector>

#include "bench/event_loop_turns.h"
#include "bench/long_link_forum.h"

namespace postpics::bench {

struct WindowTurnFigures {
  std::vector<EventLoopGap> analyse;
  std::vector<EventLoopGap> download;
  int downloadedPictures = 0;
};

// Download all fetches the first pictures pictures of the forum's download post; every run's
// rows, marks and files are checked.
WindowTurnFigures measureWindowTurns(const testsupport::ForumSite& site, const LongLinkForum& forum,
                                     const std::filesystem::path& scratch, int pictures, int runs);

// How this program is started as the child of measureWindowTurns; eight arguments follow.
inline constexpr char kWindowTurnsOption[] = "--window-turns";
// The child's side: prints the gaps of both commands; returns the exit status.
int reportWindowTurns(int argc, char** argv);

}  // namespace postpics::bench
