#include "window/window_while_waiting.h"

namespace postpics {

WhileWaiting keepWindowAlive(WindowServices& window) {
  return [&window](const TransferProgress&) {
    window.runWindowSystemEvents();
    return !window.windowClosed();
  };
}

WhileWaiting keepWindowAliveShowingRow(WindowServices& window, int row) {
  return [&window, row](const TransferProgress& progress) {
    window.runWindowSystemEvents();
    if (window.windowClosed()) return false;
    window.showFetchProgress(row, progress.received, progress.expected);
    return true;
  };
}

}  // namespace postpics
