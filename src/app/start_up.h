#pragma once
// The program's entry: the window, its event loop, and the end of the run.

namespace postpics {

// Ends the process once the main window has been closed, with the event loop's exit status.
[[noreturn]] void startUp(int argc, char** argv);

}  // namespace postpics
