#pragma once
// The program's one window: the picture list, the post address, the Analyse button and the
// list's popup menu, bound to the commands. It is also the WindowServices the commands work
// through; GBK Text meets Qt's Unicode only here.

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <optional>

#include "actions/download_all.h"
#include "actions/file_system.h"
#include "app/input_hold.h"
#include "app/launcher_progress.h"
#include "window/post_context.h"
#include "window/window_services.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace postpics {

class CommandButton;
class DesktopSeam;
class PictureListView;
struct CommandContext;

class MainWindow : public QWidget, public WindowServices {
 public:
  // forumHost: what the commands talk to and what the edit box starts with;
  // pictureHome: the folder the picture folders are saved into; pace: how many pictures download
  // all fetches at once.
  MainWindow(Text forumHost, std::filesystem::path pictureHome, PostContext& post, DesktopSeam& desktop,
             DownloadPace pace = builtDownloadPace());

  // Shows the window in the middle of the screen, then the usage message.
  void start();

  void lockControls(bool disabled) override;
  void offerStop(bool offered) override;
  bool stopRequested() const override { return stopRequested_; }
  void showStatus(const Text& status) override;
  // On the program's icon in the desktop's launcher.
  void showRowsDone(int done, int rows) override;
  // Tells the desktop, unless the user stopped the command or works in this window.
  void longCommandEnded(const Text& status, bool stoppedByUser) override;
  Text editText() const override;
  void setCaption(const Text& caption) override;
  Text caption() const override;
  int selectedRow() const override;
  int rowCount() const override;
  Text cellText(int row, int column) const override;
  void setCellText(int row, int column, const Text& text) override;
  int appendRow(const Text& firstColumn) override;
  void deleteAllRows() override;
  void putOnClipboard(const Text& text) override;
  void runPendingEvents() override;
  void runEventsHoldingInput() override;
  void showFetchProgress(int row, const FetchProgress& progress) override;
  void messageBox(const Text& text, MessageIcon icon) override;
  void openInShell(const Text& address) override;
  bool windowClosed() const override { return closed_; }

 protected:
  // The window only hides: a command that let events run finds windowClosed() and stops at its
  // next step, and this object lives on until it has returned.
  void closeEvent(QCloseEvent* event) override;
  // The frame is the window system's: known at once offscreen, but under an X11 window manager
  // only once the manager has framed the mapped window, which it shows by exposing it. The
  // outer size is what is fixed, so the client area shrinks to fit each new frame.
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createControls();
  void createListMenu();
  void fitOuterSizeToFrame();
  void placeInScreenCentre();
  // The list's menu beside the mouse, or from the keyboard with the keyboard on its first item.
  void showListMenu(const QPoint& screenPosition, QAction* activeItem);
  CommandContext commandContext();

  // The user's stop, from the button or Esc, whether it comes in an event pass between rows or
  // in the middle of a transfer's wait; true when a command was there to stop.
  bool requestStop();
  // The user's stop never waits for the command: Esc is taken as it arrives, and a click of the
  // stop button (its mouse gesture, or its keys while it has the focus) goes to the button at once,
  // also in a transfer's wait, where every other input is held.
  Tapped tapInput(const QObject* receiver, const QEvent& event);
  bool isStopButtonInput(const QEvent& event);

  void copySelectedAddress();
  // Where the picture of a row marked √ was saved, found by the names download all gave it.
  std::optional<std::filesystem::path> savedPicture(int row) const;

  void analyse();
  void downloadAllPictures(RowChoice choice);
  void previewSelectedPicture();
  void openSelectedAddress();

  Text forumHost_;
  std::filesystem::path pictureHome_;
  DownloadPace pace_;
  PostContext& post_;
  DesktopSeam& desktop_;
  FileSystem fileSystem_;
  PictureListView* list_ = nullptr;
  QLineEdit* postAddress_ = nullptr;
  CommandButton* analyseButton_ = nullptr;
  QMenu* listMenu_ = nullptr;
  QAction* downloadAllItem_ = nullptr;
  QAction* previewItem_ = nullptr;
  QAction* finishItem_ = nullptr;
  QLabel* status_ = nullptr;
  InputHold* inputHold_ = nullptr;
  LauncherProgress launcherProgress_;
  bool closed_ = false;
  bool stopRequested_ = false;
  // A press of the left mouse button on the stop button, until its release.
  bool stopButtonGesture_ = false;
  // Where the focus was when the controls were locked, so it goes back there afterwards.
  QPointer<QWidget> focusBeforeLock_;
  QMargins fittedFrame_;  // the frame the client size was last fitted to; none at first
};

}  // namespace postpics
