#pragma once
// How soon download all gives up on a forum that went away, with the program's own time-outs and
// waits: ten listed pictures on a port where nothing listens, or on a black hole that answers no
// connect. The clock runs from the start of the command, whose first connect follows at once, to
// the message that the forum cannot be reached.

#include <filesystem>
#include <vector>

namespace postpics::bench {

struct ForumGoneFigures {
  std::vector<double> nothingListening;  // seconds, one per run
  std::vector<double> blackHole;
};

// runs runs with nothing listening and as many with the black hole (each about a minute), in turns.
ForumGoneFigures measureForumGone(const std::filesystem::path& scratch, int runs);

}  // namespace postpics::bench
