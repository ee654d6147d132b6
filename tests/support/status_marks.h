#pragma once
// The marks download all writes in a row's status cell, byte for byte, and every row's status
// cell as the window shows it now: the marks a command left, "" where a row was not reached. One
// reading for the tests that run a command through any window.

#include <vector>

#include "text/text_types.h"
#include "window/picture_list.h"
#include "window/window_services.h"

namespace postpics::testsupport {

inline const Text kSaved = "\xA1\xCC";   // "√"
inline const Text kFailed = "\xA1\xC1";  // "×"
inline const Text kUnmarked = "";  // a row the command did not reach

inline std::vector<Text> statusMarks(const WindowServices& window) {
  std::vector<Text> shown;
  for (int row = 0; row < window.rowCount(); ++row) shown.push_back(window.cellText(row, kStatusColumn));
  return shown;
}

}  // namespace postpics::testsupport
