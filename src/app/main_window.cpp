#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include <system_error>

#include "actions/download_all.h"
#include "actions/picture_paths.h"
#include "actions/preview.h"
#include "analysis/analyse_post.h"
#include "text/cuts.h"
#include "window/command_context.h"
#include "app/command_button.h"
#include "app/desktop_notification.h"
#include "app/desktop_seam.h"
#include "app/picture_list_view.h"
#include "app/picture_list_model.h"
#include "app/qt_text.h"
#include "app/saved_picture_tip.h"
#include "app/shell_url.h"
#include "window/picture_list.h"
#include "window/show_usage.h"
#include "app/title_bar.h"
#include "window/window_texts.h"
#include "config/build_config.h"

namespace postpics {
namespace {

// The window's outer size, frame included; it cannot be resized.
constexpr QSize kOuterSize(678, 420);

// Where the controls sit in the client area.
constexpr QRect kListGeometry(10, 8, 656, 328);
constexpr QRect kLabelGeometry(15, 344, 40, 24);
constexpr QRect kEditGeometry(60, 344, 530, 24);
constexpr QRect kButtonGeometry(603, 344, 60, 25);
// The status line takes the strip under them, to the client area's foot under a window manager's
// frame: the outer size is fixed, so the frame's title bar comes out of the client height.
constexpr QRect kStatusGeometry(15, 374, 648, 16);

// The popup menu opens just beside the cursor, so the pointer does not sit on its first item.
constexpr QPoint kMenuOffsetFromCursor(3, 3);

// A caption bar with the system menu and the close button, no minimize or maximize button.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

MainWindow::MainWindow(Text forumHost, std::filesystem::path pictureHome, PostContext& post,
                       DesktopSeam& desktop, DownloadPace pace)
    : QWidget(nullptr, kWindowFlags),
      forumHost_(std::move(forumHost)),
      pictureHome_(std::move(pictureHome)),
      pace_(pace),
      post_(post),
      desktop_(desktop) {
  setFixedSize(kOuterSize);
  setCaption(mainWindowCaption(config::kFeedbackEmail));
  createControls();
  createListMenu();
  inputHold_ = new InputHold(this, [this](const QObject* window, const QEvent& event) {
    return tapInput(window, event);
  });
}

void MainWindow::createControls() {
  list_ = new PictureListView(this);
  list_->setObjectName(QStringLiteral(u"超级列表框1"));
  list_->setGeometry(kListGeometry);
  connect(list_, &PictureListView::rightClicked, this,
          [this](const QPoint& cursor) { showListMenu(cursor + kMenuOffsetFromCursor, nullptr); });
  connect(list_, &PictureListView::menuKeyPressed, this,
          [this](const QPoint& underRow) { showListMenu(underRow, downloadAllItem_); });
  connect(list_, &PictureListView::doubleClickedInList, this, &MainWindow::openSelectedAddress);
  connect(list_, &PictureListView::copyPressed, this, &MainWindow::copySelectedAddress);
  new SavedPictureTip(*list_, [this](int row) { return savedPicture(row); });

  auto* label = new QLabel(toQString(kPostLabelText), this);
  label->setObjectName(QStringLiteral(u"标签1"));
  label->setGeometry(kLabelGeometry);

  postAddress_ = new QLineEdit(toQString(samplePostAddress(forumHost_)), this);
  postAddress_->setObjectName(QStringLiteral(u"编辑框1"));
  postAddress_->setGeometry(kEditGeometry);
  // Enter starts Analyse, as it starts the work of any address bar; the box is locked while a
  // command runs, so it can start no second one.
  connect(postAddress_, &QLineEdit::returnPressed, this, &MainWindow::analyse);

  analyseButton_ = new CommandButton(this);
  analyseButton_->setObjectName(QStringLiteral(u"按钮1"));
  analyseButton_->setGeometry(kButtonGeometry);
  connect(analyseButton_, &CommandButton::analyseClicked, this, &MainWindow::analyse);
  connect(analyseButton_, &CommandButton::stopClicked, this, &MainWindow::requestStop);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral(u"状态行"));
  status_->setGeometry(kStatusGeometry);
}

void MainWindow::createListMenu() {
  // Never part of a menu bar: it only ever shows as the list's popup.
  listMenu_ = new QMenu(this);
  listMenu_->setObjectName(QStringLiteral(u"菜单1"));
  downloadAllItem_ = listMenu_->addAction(toQString(kDownloadAllItemText));
  previewItem_ = listMenu_->addAction(toQString(kPreviewItemText));
  finishItem_ = listMenu_->addAction(toQString(kFinishItemText));
}

void MainWindow::start() {
  show();
  placeInScreenCentre();
  showUsage(*this);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  windowHandle()->installEventFilter(this);
  fitOuterSizeToFrame();
  // The window system's window may be new, titled by Qt from a caption set while there was none.
  showEmptyTitleAsEmpty(*windowHandle());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose) fitOuterSizeToFrame();
  return QWidget::eventFilter(watched, event);
}

void MainWindow::fitOuterSizeToFrame() {
  const QMargins frame = windowHandle()->frameMargins();
  if (frame == fittedFrame_) return;
  // Placed while the frame was unknown, the window is centred again once framed; a later new frame
  // (another window manager) leaves it where the user may have moved it.
  const bool firstFrame = fittedFrame_.isNull();
  fittedFrame_ = frame;
  setFixedSize(kOuterSize.shrunkBy(frame));
  if (firstFrame) placeInScreenCentre();
}

void MainWindow::placeInScreenCentre() {
  QRect outer(QPoint(), kOuterSize);
  outer.moveCenter(screen()->availableGeometry().center());
  move(outer.topLeft());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  closed_ = true;
  QWidget::closeEvent(event);
}

void MainWindow::showListMenu(const QPoint& screenPosition, QAction* activeItem) {
  QAction* chosen = desktop_.popUpMenu(*listMenu_, screenPosition, activeItem);
  if (chosen == downloadAllItem_) {
    downloadAllPictures(RowChoice::All);
  } else if (chosen == previewItem_) {
    previewSelectedPicture();
  } else if (chosen == finishItem_) {
    downloadAllPictures(RowChoice::NotSaved);
  }
}

bool MainWindow::requestStop() {
  if (!analyseButton_->stopOffered()) return false;
  stopRequested_ = true;
  return true;
}

Tapped MainWindow::tapInput(const QObject* receiver, const QEvent& event) {
  if (receiver != windowHandle()) return Tapped::No;
  if (event.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape) {
    return requestStop() ? Tapped::Taken : Tapped::No;
  }
  return isStopButtonInput(event) ? Tapped::DeliverNow : Tapped::No;
}

bool MainWindow::isStopButtonInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // The window's own coordinates are the main window's: the button's geometry is in them.
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      if (mouse.button() == Qt::LeftButton && analyseButton_->stopOffered() &&
          analyseButton_->geometry().contains(mouse.position().toPoint())) {
        stopButtonGesture_ = true;
      }
      return stopButtonGesture_;
    }
    case QEvent::MouseMove:
      // The button follows the pointer off and back on, and is let go where the pointer is.
      return stopButtonGesture_;
    case QEvent::MouseButtonRelease: {
      const bool ofTheGesture = stopButtonGesture_;
      if (static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton) stopButtonGesture_ = false;
      return ofTheGesture;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return CommandButton::isClickKey(static_cast<const QKeyEvent&>(event)) && analyseButton_->stopOffered() &&
             QApplication::focusWidget() == analyseButton_;
    default:
      return false;
  }
}

CommandContext MainWindow::commandContext() {
  return CommandContext{*this, post_, forumHost_};
}

void MainWindow::analyse() {
  CommandContext context = commandContext();
  analysePost(context);
}

void MainWindow::downloadAllPictures(RowChoice choice) {
  // The picture home is made by the first download that needs it, never by merely starting: a
  // user who only looks at a post finds no new folder. Whatever cannot be made shows up as
  // download all's folder message.
  std::error_code unmade;
  std::filesystem::create_directories(pictureHome_, unmade);
  CommandContext context = commandContext();
  downloadAll(context, fileSystem_, pictureHome_, choice, pace_);
}

void MainWindow::previewSelectedPicture() {
  CommandContext context = commandContext();
  previewPicture(context);
}

void MainWindow::openSelectedAddress() {
  CommandContext context = commandContext();
  openRowUrl(context);
}

std::optional<std::filesystem::path> MainWindow::savedPicture(int row) const {
  if (cellText(row, kStatusColumn) != kSavedMark) return std::nullopt;
  return picturePath(caption(), row + 1, textLength(post_.pictureTotal), cellText(row, kAddressColumn), pictureHome_);
}

void MainWindow::copySelectedAddress() {
  const int row = selectedRow();
  if (row != kNoSelectedRow) putOnClipboard(cellText(row, kAddressColumn));
}

void MainWindow::lockControls(bool disabled) {
  // A locked control loses the focus; it goes back where it was once they are free again.
  if (disabled) focusBeforeLock_ = focusWidget();
  for (QWidget* control : {static_cast<QWidget*>(list_), static_cast<QWidget*>(postAddress_),
                           static_cast<QWidget*>(analyseButton_)}) {
    control->setDisabled(disabled);
  }
  if (!disabled && focusBeforeLock_) focusBeforeLock_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::offerStop(bool offered) {
  stopRequested_ = false;
  analyseButton_->offerStop(offered);
  // Offered, the button stays pressable while the list and the edit box are locked, and takes the
  // keys, so Space or Enter stops as Esc does; withdrawn, it is locked or free with them again.
  analyseButton_->setEnabled(offered || postAddress_->isEnabled());
  if (offered) analyseButton_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showStatus(const Text& status) {
  status_->setText(toQString(status));
}

void MainWindow::showRowsDone(int done, int rows) {
  launcherProgress_.show(done, rows);
}

void MainWindow::longCommandEnded(const Text& status, bool stoppedByUser) {
  launcherProgress_.hide();
  // A user who stopped the command knows; one who works in this window sees the status line.
  if (stoppedByUser || isActiveWindow()) return;
  // A page without a title leaves an empty caption, and a notification needs a summary.
  const QString title = windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : windowTitle();
  notifyDesktop(title, toQString(status));
}

Text MainWindow::editText() const {
  return toGbkText(postAddress_->text());
}

void MainWindow::setCaption(const Text& caption) {
  setWindowTitle(toQString(caption));
  if (QWindow* shown = windowHandle()) showEmptyTitleAsEmpty(*shown);
}

Text MainWindow::caption() const {
  return toGbkText(windowTitle());
}

int MainWindow::selectedRow() const {
  return list_->selectedRow();
}

int MainWindow::rowCount() const {
  return list_->pictures().rowCount();
}

Text MainWindow::cellText(int row, int column) const {
  return list_->pictures().cellText(row, column);
}

void MainWindow::setCellText(int row, int column, const Text& text) {
  list_->pictures().setCellText(row, column, text);
}

int MainWindow::appendRow(const Text& firstColumn) {
  return list_->pictures().appendRow(firstColumn);
}

void MainWindow::deleteAllRows() {
  list_->pictures().deleteAllRows();
}

void MainWindow::putOnClipboard(const Text& text) {
  QGuiApplication::clipboard()->setText(toQString(text));
}

void MainWindow::runPendingEvents() {
  // The clicks and keys held through the transfers come first, in their order.
  inputHold_->handOn();
  // Neither pass waits for anything new. The list lays out a new row in the first and paints it
  // in the second, so the row is on the screen before the command goes on.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

void MainWindow::runEventsHoldingInput() {
  inputHold_->runHoldingInput();
}

void MainWindow::showFetchProgress(int row, const FetchProgress& progress) {
  list_->showFetchProgress(row, progress);
}

void MainWindow::messageBox(const Text& text, MessageIcon icon) {
  const QMessageBox::Icon shown = icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information;
  desktop_.showMessage(toQString(kMessageBoxCaption), toQString(text), shown);
}

void MainWindow::openInShell(const Text& address) {
  // The addresses come from the forum's answers: only a web address goes to the desktop, which
  // would otherwise open local files or hand the text to whatever program claims its scheme.
  const QUrl url = shellUrl(address);
  if (url.scheme() == u"http" || url.scheme() == u"https") desktop_.openUrl(url);
}

}  // namespace postpics
