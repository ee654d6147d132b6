#pragma once
// A window for the command tests that notices calls made after the user has closed it.

#include "window/memory_window.h"

namespace postpics::testing {

// Counts what a command still asks of the window after the user has closed it: a closed window
// has no controls left, so every such call would touch something gone.
class WatchedWindow : public MemoryWindow {
 public:
  int callsAfterClose() const { return callsAfterClose_; }

  void lockControls(bool disabled) override { watch(); MemoryWindow::lockControls(disabled); }
  void setCaption(const Text& caption) override { watch(); MemoryWindow::setCaption(caption); }
  void setCellText(int row, int column, const Text& text) override {
    watch(); MemoryWindow::setCellText(row, column, text);
  }
  int appendRow(const Text& firstColumn) override { watch(); return MemoryWindow::appendRow(firstColumn); }
  void deleteAllRows() override { watch(); MemoryWindow::deleteAllRows(); }
  void putOnClipboard(const Text& text) override { watch(); MemoryWindow::putOnClipboard(text); }
  void runPendingEvents() override { watch(); MemoryWindow::runPendingEvents(); }
  void showRowsDone(int done, int rows) override { watch(); MemoryWindow::showRowsDone(done, rows); }
  void longCommandEnded(const Text& status, bool stoppedByUser) override {
    watch(); MemoryWindow::longCommandEnded(status, stoppedByUser);
  }

 private:
  void watch() {
    if (windowClosed()) ++callsAfterClose_;
  }
  int callsAfterClose_ = 0;
};

}  // namespace postpics::testing
