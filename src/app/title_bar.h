#pragma once
// The window's title bar shows its title as set, the empty title included.

class QWindow;

namespace postpics {

// Qt never lets a title bar go blank: in place of an empty title it hands the window system the
// application's name (on X11 as _NET_WM_NAME, the name window managers show before WM_NAME,
// which keeps the empty title). For a window whose title is empty this writes the empty name
// there after Qt; other titles and other window systems are left as Qt shows them.
void showEmptyTitleAsEmpty(QWindow& window);

}  // namespace postpics
