#pragma once
// The real window's picture list under load: rows appended one by one with an event pass after
// each, as the album listing fills it.

#include <vector>

namespace postpics::bench {

// Seconds of each of runs runs that append rows rows to the shown main window's list. Needs the
// QApplication of the caller.
std::vector<double> measureQtRows(int rows, int runs);

}  // namespace postpics::bench
