#pragma once
// A window as the X server and the window manager see it, read with the x11-utils tools rather
// than asked of Qt: what a user's desktop would draw.

#include <QRect>
#include <QString>

#include <optional>

class QWindow;

namespace postpics::testing {

// The window with the manager's frame around it, in screen pixels; nothing until the manager
// has framed it (_NET_FRAME_EXTENTS set).
std::optional<QRect> framedRectOnX(const QWindow& window);

// A text property of the window as xprop decodes it, such as WM_NAME or _NET_WM_NAME; nothing
// when the window has no such property.
std::optional<QString> textPropertyOnX(const QWindow& window, const QString& property);

}  // namespace postpics::testing
