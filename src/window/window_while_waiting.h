#pragma once
// What the commands hand a transfer so the window lives through it: every event but the user's
// keeps flowing, and closing the window or pressing stop ends the transfer at once.

#include <optional>

#include "window/window_services.h"
#include "web/transfer_watch.h"

namespace postpics {

// Keeps the window alive and stops the transfer once the window is closed or the user asks the
// command to stop, also while it waits between two tries. Given the row whose picture is being
// fetched, it also shows the fetch's progress in that row's status cell, and when it waits for
// another try.
WhileWaiting keepWindowAlive(WindowServices& window, std::optional<int> fetchRow = std::nullopt);

}  // namespace postpics
