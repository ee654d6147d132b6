#include "window/long_command.h"

namespace postpics {

void startLongCommand(WindowServices& window, const Text& status) {
  window.lockControls(true);
  window.offerStop(true);
  window.showStatus(status);
}

void endLongCommand(WindowServices& window, const Text& status) {
  // The controls are gone with the window: nothing is left to unlock or tell.
  if (window.windowClosed()) return;
  const bool stoppedByUser = window.stopRequested();
  window.offerStop(false);
  window.lockControls(false);
  window.showStatus(status);
  window.longCommandEnded(status, stoppedByUser);
}

bool commandInterrupted(const WindowServices& window) {
  return window.windowClosed() || window.stopRequested();
}

}  // namespace postpics
