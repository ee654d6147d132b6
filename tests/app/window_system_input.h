#pragma once
// Input as the window system hands it over: queued for the window's next event pass, not sent at
// once as QTest does. Only so can a test see which pass takes a click, and that a pass which holds
// input runs everything else but keeps the user's clicks and keys back.

#include <QPoint>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace postpics::testing::windowSystem {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// A press and a release at a point of the window.
inline void click(QWindow& window, Qt::MouseButton button, const QPoint& inWindow) {
  const QPoint global = window.mapToGlobal(inWindow);
  QWindowSystemInterface::handleMouseEvent<Queued>(&window, inWindow, global, button, button, QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<Queued>(&window, inWindow, global, Qt::NoButton, button,
                                                   QEvent::MouseButtonRelease);
}

inline void key(QWindow& window, Qt::Key code, const QString& text) {
  QWindowSystemInterface::handleKeyEvent<Queued>(&window, QEvent::KeyPress, code, Qt::NoModifier, text);
  QWindowSystemInterface::handleKeyEvent<Queued>(&window, QEvent::KeyRelease, code, Qt::NoModifier, text);
}

// What the desktop sends when the user clicks the caption bar's close button.
inline void closeRequest(QWindow& window) {
  QWindowSystemInterface::handleCloseEvent<Queued>(&window);
}

}  // namespace postpics::testing::windowSystem
