#pragma once
// Counts the connects this process makes to each port of 127.0.0.1: what a forum that is gone
// never sees of the program's attempts. The test executable defines connect() itself and exports
// it (ENABLE_EXPORTS), so every library of the process, libcurl included, calls it first; it
// notes the port and passes the call on to the C library's.

namespace postpics::faults {

// Connects to 127.0.0.1:port since the process started.
int connectsTo(int port);
// Connects to any address since the process started.
int connectsMade();

}  // namespace postpics::faults
