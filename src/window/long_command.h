#pragma once
// The frame Analyse and download all run in: the controls locked and the stop on offer while the
// command works; on the way out, unless the window is gone, the controls free again and the
// status line saying how it ended.

#include "window/window_services.h"

namespace postpics {

// Locks the controls, offers the stop and shows the first status.
void startLongCommand(WindowServices& window, const Text& status);
// Unless the window is closed: withdraws the stop, unlocks the controls, shows status and tells
// the window the command has ended.
void endLongCommand(WindowServices& window, const Text& status);
// Whether the command must not go on: the user closed the window or pressed stop.
bool commandInterrupted(const WindowServices& window);

}  // namespace postpics
