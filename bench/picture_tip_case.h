#pragma once
// The window while the tooltip of a saved picture of ten megabytes comes up: the real main window
// lists one row marked √ whose picture lies in its folder, the pointer comes to rest on the row,
// and the largest gap between two turns of the window's event loop is taken from then until the
// tip shows the picture. A JPEG, which decodes scaled, and a PNG, which decodes whole first.

#include <filesystem>
#include <vector>

#include "bench/event_loop_turns.h"

namespace postpics::bench {

struct PictureTipFigures {
  std::vector<EventLoopGap> jpeg;
  std::vector<EventLoopGap> png;
  double jpegMegabytes = 0;  // the pictures' sizes on disk
  double pngMegabytes = 0;
};

// Needs the caller's QApplication.
PictureTipFigures measurePictureTip(const std::filesystem::path& scratch, int runs);

}  // namespace postpics::bench
