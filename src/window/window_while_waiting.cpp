/*
 * Gives transfers a callback that runs non-input window events, then answers whether to continue.
 */
#include "window/window_while_waiting.h"

#include "window/long_command.h"

namespace postpics {

WhileWaiting keepWindowAlive(WindowServices& window) {
  return [&window](const TransferProgress&) {
    window.runEventsHoldingInput();
    return !commandInterrupted(window);
  };
}

}  // namespace postpics
