#include "app/main_window.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <system_error>

#include "actions/download_all.h"
#include "actions/preview.h"
#include "analysis/analyse_post.h"
#include "window/command_context.h"
#include "app/desktop_seam.h"
#include "app/input_hold.h"
#include "app/picture_list_view.h"
#include "app/picture_list_model.h"
#include "app/qt_text.h"
#include "app/shell_url.h"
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
    return isStopInput(window, event) && requestStop();
  });
}

void MainWindow::createControls() {
  list_ = new PictureListView(this);
  list_->setObjectName(QStringLiteral(u"超级列表框1"));
  list_->setGeometry(kListGeometry);
  connect(list_, &PictureListView::rightClicked, this, &MainWindow::showListMenu);
  connect(list_, &PictureListView::doubleClickedInList, this, &MainWindow::openSelectedAddress);

  auto* label = new QLabel(toQString(kPostLabelText), this);
  label->setObjectName(QStringLiteral(u"标签1"));
  label->setGeometry(kLabelGeometry);

  postAddress_ = new QLineEdit(toQString(samplePostAddress(forumHost_)), this);
  postAddress_->setObjectName(QStringLiteral(u"编辑框1"));
  postAddress_->setGeometry(kEditGeometry);

  analyseButton_ = new QPushButton(toQString(kAnalyseButtonText), this);
  analyseButton_->setObjectName(QStringLiteral(u"按钮1"));
  analyseButton_->setGeometry(kButtonGeometry);
  connect(analyseButton_, &QPushButton::clicked, this, &MainWindow::pressButton);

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

void MainWindow::showListMenu(const QPoint& cursorPosition) {
  QAction* chosen = desktop_.popUpMenu(*listMenu_, cursorPosition + kMenuOffsetFromCursor);
  if (chosen == downloadAllItem_) {
    downloadAllPictures(RowChoice::All);
  } else if (chosen == previewItem_) {
    previewSelectedPicture();
  } else if (chosen == finishItem_) {
    downloadAllPictures(RowChoice::NotSaved);
  }
}

void MainWindow::pressButton() {
  if (!requestStop()) analyse();
}

bool MainWindow::requestStop() {
  if (!stopOffered_) return false;
  stopRequested_ = true;
  return true;
}

bool MainWindow::isStopInput(const QObject* receiver, const QEvent& event) const {
  if (!stopOffered_ || receiver != windowHandle()) return false;
  if (event.type() == QEvent::KeyPress) return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
  if (event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonDblClick) return false;
  // The window's own coordinates are the main window's: the button's geometry is in them.
  const auto& mouse = static_cast<const QMouseEvent&>(event);
  return mouse.button() == Qt::LeftButton && analyseButton_->geometry().contains(mouse.position().toPoint());
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && requestStop()) return;
  QWidget::keyPressEvent(event);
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

void MainWindow::lockControls(bool disabled) {
  for (QWidget* control : {static_cast<QWidget*>(list_), static_cast<QWidget*>(postAddress_),
                           static_cast<QWidget*>(analyseButton_)}) {
    control->setDisabled(disabled);
  }
}

void MainWindow::offerStop(bool offered) {
  stopOffered_ = offered;
  stopRequested_ = false;
  analyseButton_->setText(toQString(offered ? kStopButtonText : kAnalyseButtonText));
  // Offered, the button stays pressable while the list and the edit box are locked; withdrawn, it
  // is locked or free with them again.
  analyseButton_->setEnabled(offered || postAddress_->isEnabled());
}

void MainWindow::showStatus(const Text& status) {
  status_->setText(toQString(status));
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
