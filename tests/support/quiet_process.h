#pragma once
// Starts another program for a test, its output thrown away: the openssl command line, a real
// server to talk to.

#include <sys/types.h>

#include <string>
#include <vector>

namespace postpics::testsupport {

// Starts words[0] (found on the PATH unless it is a path) with words as its arguments, stdout and
// stderr going to /dev/null; its process id, or 0 when it could not be started.
pid_t startQuietly(std::vector<std::string> words);

}  // namespace postpics::testsupport
