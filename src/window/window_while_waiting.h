#pragma once
// What the commands hand a transfer so the window lives through it: the window system's own
// events keep flowing, and closing the window ends the transfer at once.

#include "window/window_services.h"
#include "web/transfer_watch.h"

namespace postpics {

// Keeps the window alive; stops the transfer once the window is closed.
WhileWaiting keepWindowAlive(WindowServices& window);
// The same, and shows the fetch's progress in the row's status cell.
WhileWaiting keepWindowAliveShowingRow(WindowServices& window, int row);

}  // namespace postpics
