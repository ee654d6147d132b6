#include "window/window_while_waiting.h"

#include "window/long_command.h"

namespace postpics {

WhileWaiting keepWindowAlive(WindowServices& window, std::optional<int> fetchRow) {
  return [&window, fetchRow](const TransferProgress& progress) {
    window.runEventsHoldingInput();
    if (commandInterrupted(window)) return false;
    if (fetchRow) window.showFetchProgress(*fetchRow, {progress.received, progress.expected, progress.waitingToRetry});
    return true;
  };
}

}  // namespace postpics
