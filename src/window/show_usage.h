#pragma once
// The usage message shown once the main window exists, at every start.

#include "window/window_services.h"

namespace postpics {

void showUsage(WindowServices& window);

}  // namespace postpics
