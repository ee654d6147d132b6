#pragma once
// What the commands hand a transfer so the window lives through it: every event but the user's
// keeps flowing, and closing the window or pressing stop ends the transfer at once.

#include "window/window_services.h"
#include "web/transfer_watch.h"

namespace postpics {

// Keeps the window alive and stops the transfer once the window is closed or the user asks the
// command to stop, also while it waits between two tries.
WhileWaiting keepWindowAlive(WindowServices& window);

}  // namespace postpics
