/*
 * Implements the in-memory window's stateful calls. Rows are vectors of column text; a cell out of
 * range reads empty and ignores writes. Locks, event passes and fetch progress are recorded for
 * tests to inspect, and once close() is called lockControls and offerStop change nothing.
 */
#include "window/memory_window.h"

#include <utility>

namespace postpics {

void MemoryWindow::lockControls(bool disabled) {
  // Once closed there are no controls left to lock or unlock.
  if (!closed_) lockLog_.push_back(disabled);
}

// Offering or withdrawing the stop clears any earlier request, so a requestStop made while no stop
// was offered, or during an earlier command, is never heard.
void MemoryWindow::offerStop(bool offered) {
  if (closed_) return;
  stopOffered_ = offered;
  stopRequested_ = false;
}

Text MemoryWindow::cellText(int row, int column) const {
  // Row 3 of a three-row list, or column 3 with kColumnCount 3, reads empty.
  if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount) return Text();
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void MemoryWindow::setCellText(int row, int column, const Text& text) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount) return;
  rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
}

int MemoryWindow::appendRow(const Text& firstColumn) {
  Row row(kColumnCount);
  row.front() = firstColumn;
  rows_.push_back(std::move(row));
  return rowCount() - 1;
}

void MemoryWindow::deleteAllRows() {
  rows_.clear();
  // With no rows left, no row can stay selected.
  selectedRow_ = -1;
}

void MemoryWindow::runPendingEvents() {
  // Counted before the hook runs, so a hook sees its own pass number: the first pass reads 1.
  ++pendingEventPasses_;
  if (onPendingEvents_) onPendingEvents_();
}

void MemoryWindow::runEventsHoldingInput() {
  if (onEventsHoldingInput_) onEventsHoldingInput_();
}

void MemoryWindow::showFetchProgress(int row, const FetchProgress& progress) {
  fetchesShown_.push_back({row, progress});
}

}  // namespace postpics
