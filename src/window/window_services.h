#pragma once
// What the commands may ask of the main window. Every Text crossing this interface is GBK;
// only the window itself converts to and from Unicode. Kept free of Qt so the commands run
// headless (tests, benchmarks) against an in-memory window.

#include <cstdint>

#include "text/text_types.h"

namespace postpics {

// How far the fetch of a row's picture has come.
struct FetchProgress {
  std::int64_t received = 0;   // bytes so far
  std::int64_t expected = -1;  // the picture's size; -1 while unknown
  // The last try met a passing fault and the next one waits its turn; received tells how far the
  // picture had come.
  bool waitingToRetry = false;
};

enum class MessageIcon {
  Information = 64,
  Error = 16,
};

class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // Disables (true) or enables (false) the picture list, the edit box and the button, in that order.
  virtual void lockControls(bool disabled) = 0;
  // While offered, the button is the running command's stop: it reads "停止" and stays enabled
  // while the list and the edit box are locked, and a press of it (or of Esc) asks the command to
  // stop. Withdrawn, it reads "分析" again. Offering it anew forgets an earlier request.
  virtual void offerStop(bool offered) = 0;
  // True once the user has asked the running command to stop. The command sees it in the same
  // places it sees a closed window, and ends there with the controls unlocked.
  virtual bool stopRequested() const = 0;
  // The line under the controls that says how far the running command is, or how the last one
  // ended.
  virtual void showStatus(const Text& status) = 0;
  // How many of the rows a download runs over are done, saved or failed (a row already saved that
  // it passes over counts as done), out of them all; the desktop may show it on the program's icon.
  virtual void showRowsDone(int done, int rows) = 0;
  // The long command has ended, its status line reading status; stoppedByUser when the user
  // stopped it. Whatever progress the desktop showed ends, and a user who is at another window
  // by then may be told.
  virtual void longCommandEnded(const Text& status, bool stoppedByUser) = 0;

  virtual Text editText() const = 0;
  virtual void setCaption(const Text& caption) = 0;
  virtual Text caption() const = 0;

  // The picture list; rows and columns count from 0.
  virtual int selectedRow() const = 0;  // -1 when no row is selected
  virtual int rowCount() const = 0;
  virtual Text cellText(int row, int column) const = 0;  // empty for a cell that does not exist
  virtual void setCellText(int row, int column, const Text& text) = 0;
  virtual int appendRow(const Text& firstColumn) = 0;  // the new row's index
  virtual void deleteAllRows() = 0;

  // Replaces the clipboard with the text; a clipboard that cannot be opened is left as it was.
  virtual void putOnClipboard(const Text& text) = 0;

  // Runs the window events already waiting, never waits for new ones.
  virtual void runPendingEvents() = 0;
  // Runs every window event already waiting except the user's: painting, moving, timers, the
  // desktop's liveness ping and its close request all go through, while clicks and keys are held
  // for the next runPendingEvents (or the event loop, once the command is over), so no handler of
  // the user's runs in the middle of a request. Called every few milliseconds while a transfer
  // waits; never waits itself.
  virtual void runEventsHoldingInput() = 0;
  // Shows how far the fetch of a row's picture has come, and whether it waits to be tried again.
  // Brings the row into view. The cell's text stays as it is; the progress is gone once the
  // command writes the row's status.
  virtual void showFetchProgress(int row, const FetchProgress& progress) = 0;

  // Shows a box with one OK button and returns when it is dismissed.
  virtual void messageBox(const Text& text, MessageIcon icon) = 0;

  // Hands an address to the desktop's program for web addresses.
  virtual void openInShell(const Text& address) = 0;

  // True once the user has closed the window. A long command checks it after every event pass
  // and stops there, so it never touches controls that are gone.
  virtual bool windowClosed() const = 0;
};

}  // namespace postpics
