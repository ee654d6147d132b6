#pragma once
// Input as the window system hands it over: queued for the window's next event pass, not sent at
// once as QTest does. Only so can a test see which pass takes a click, and that a pass which holds
// input runs everything else but keeps the user's clicks and keys back.

#include <QPoint>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace postpics::testing::windowSystem {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// The left button pressed at a point of the window, the pointer moved with it held, and let go.
inline void press(QWindow& window, const QPoint& inWindow, Qt::MouseButton button = Qt::LeftButton) {
  QWindowSystemInterface::handleMouseEvent<Queued>(&window, inWindow, window.mapToGlobal(inWindow), button, button,
                                                   QEvent::MouseButtonPress);
}
inline void dragTo(QWindow& window, const QPoint& inWindow) {
  QWindowSystemInterface::handleMouseEvent<Queued>(&window, inWindow, window.mapToGlobal(inWindow), Qt::LeftButton,
                                                   Qt::NoButton, QEvent::MouseMove);
}
inline void release(QWindow& window, const QPoint& inWindow, Qt::MouseButton button = Qt::LeftButton) {
  QWindowSystemInterface::handleMouseEvent<Queued>(&window, inWindow, window.mapToGlobal(inWindow), Qt::NoButton,
                                                   button, QEvent::MouseButtonRelease);
}

// A press and a release at a point of the window.
inline void click(QWindow& window, Qt::MouseButton button, const QPoint& inWindow) {
  press(window, inWindow, button);
  release(window, inWindow, button);
}

// A key going down, again as the keyboard repeats it while it is held, and up.
inline void keyDown(QWindow& window, Qt::Key code, const QString& text,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeated = false) {
  QWindowSystemInterface::handleKeyEvent<Queued>(&window, QEvent::KeyPress, code, modifiers, text, repeated);
}
inline void keyUp(QWindow& window, Qt::Key code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindowSystemInterface::handleKeyEvent<Queued>(&window, QEvent::KeyRelease, code, modifiers, text);
}

inline void key(QWindow& window, Qt::Key code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  keyDown(window, code, text, modifiers);
  keyUp(window, code, text, modifiers);
}

// What the desktop sends when the user clicks the caption bar's close button.
inline void closeRequest(QWindow& window) {
  QWindowSystemInterface::handleCloseEvent<Queued>(&window);
}

}  // namespace postpics::testing::windowSystem
