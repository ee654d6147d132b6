/*
 * Builds the real main window from this object's desktop and post members, shows it and waits
 * until it is exposed, then finds the list, edit box and button by object name and turns points in
 * the list's viewport into window or screen positions for the mouse. The members are built in
 * declaration order, so desktop and post exist before window's constructor is handed them.
 */
#include "window_under_test.h"

#include <QtTest/QTest>

#include <stdexcept>

namespace postpics::testing {

WindowUnderTest::WindowUnderTest(const Text& forumHost, const std::filesystem::path& programDirectory,
                                 DownloadPace pace)
    : window(forumHost, programDirectory, post, desktop, pace) {
  window.show();
  // Throwing here stops a test from going on against a window that was never drawn.
  if (!QTest::qWaitForWindowExposed(&window)) throw std::runtime_error("the main window never showed");
}

PictureListView& WindowUnderTest::list() const {
  // Looked up by object name on every call, so the reference follows whatever widget carries that
  // name.
  return *window.findChild<PictureListView*>(QStringLiteral(u"超级列表框1"));
}

QLineEdit& WindowUnderTest::postAddress() const {
  return *window.findChild<QLineEdit*>(QStringLiteral(u"编辑框1"));
}

QPushButton& WindowUnderTest::analyseButton() const {
  return *window.findChild<QPushButton*>(QStringLiteral(u"按钮1"));
}

QPoint WindowUnderTest::rowPoint(int row) const {
  // Column 1 is the row's address cell.
  return list().visualRect(list().model()->index(row, 1)).center();
}

QPoint WindowUnderTest::belowRows() const {
  const int rows = list().model()->rowCount();
  // The bottom of the last row, or 0 for an empty list; the point lies halfway between it and the
  // viewport's foot, e.g. a last row ending at 200 in a 400-pixel viewport gives y 300.
  const int top = rows == 0 ? 0 : list().visualRect(list().model()->index(rows - 1, 1)).bottom();
  return QPoint(list().viewport()->width() / 2, (top + list().viewport()->height()) / 2);
}

void WindowUnderTest::click(Qt::MouseButton button, const QPoint& inList) {
  // The QWindow overload takes positions in the window, hence the mapping out of the viewport.
  QTest::mouseClick(window.windowHandle(), button, Qt::NoModifier, list().viewport()->mapTo(&window, inList));
}

void WindowUnderTest::doubleClick(const QPoint& inList) {
  QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                     list().viewport()->mapTo(&window, inList));
}

QPoint WindowUnderTest::onScreen(const QPoint& inList) const {
  return list().viewport()->mapToGlobal(inList);
}

bool makeActive(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

}  // namespace postpics::testing
