#pragma once
// A picture file as the commands keep one, in memory: each piece of the body is appended, and a
// restart empties it so the body can start over.

#include <string>

#include "web/transfer_watch.h"

namespace postpics {

struct PictureFile {
  std::string bytes{};
  int restarts = 0;
  bool canRestart = true;  // false: a file that cannot be emptied, so the body can never start over
  bool fullDisk = false;   // true: every write fails

  BodySink sink() {
    return [this](std::string_view chunk) {
      if (fullDisk) return false;
      bytes.append(chunk);
      return true;
    };
  }
  BodyRestart restart() {
    return [this] {
      if (!canRestart) return false;
      bytes.clear();
      ++restarts;
      return true;
    };
  }
};

}  // namespace postpics
