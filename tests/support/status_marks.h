#pragma once
// Every row's status cell as the window shows it now: the marks a command left, "" where a row was
// not reached. One reading for the tests that run a command through any window.

#include <vector>

#include "text/text_types.h"
#include "window/picture_list.h"
#include "window/window_services.h"

namespace postpics::testsupport {

inline std::vector<Text> statusMarks(const WindowServices& window) {
  std::vector<Text> shown;
  for (int row = 0; row < window.rowCount(); ++row) shown.push_back(window.cellText(row, kStatusColumn));
  return shown;
}

}  // namespace postpics::testsupport
