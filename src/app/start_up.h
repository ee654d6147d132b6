#pragma once
// The program's entry: the window, its event loop, and the end of the run.

namespace postpics {

// Returns once the main window has been closed; the result is the process's exit status.
int startUp(int argc, char** argv);

}  // namespace postpics
