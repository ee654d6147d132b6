#pragma once
// Where the window hands control to the desktop: modal message boxes, the popup menu and the
// browser. The window goes through this seam only, so a test answers boxes and menus itself
// and records what would have gone to the browser, and nothing ever waits for a person.

#include <QMessageBox>

class QAction;
class QMenu;
class QPoint;
class QUrl;

namespace postpics {

class DesktopSeam {
 public:
  virtual ~DesktopSeam() = default;

  // A box with one OK button, no owner window and application-modal; returns once dismissed.
  virtual void showMessage(const QString& caption, const QString& text, QMessageBox::Icon icon) = 0;
  // Shows the menu with its top-left corner at a screen position; the chosen item, or nullptr
  // when the menu was dismissed. With an active item, the menu opens with the keyboard on it, as a
  // menu opened from the keyboard does.
  virtual QAction* popUpMenu(QMenu& menu, const QPoint& screenPosition, QAction* activeItem = nullptr) = 0;
  // Hands the address to the program the user has set for web addresses.
  virtual void openUrl(const QUrl& address) = 0;
};

// The desktop itself.
class QtDesktop : public DesktopSeam {
 public:
  void showMessage(const QString& caption, const QString& text, QMessageBox::Icon icon) override;
  QAction* popUpMenu(QMenu& menu, const QPoint& screenPosition, QAction* activeItem = nullptr) override;
  void openUrl(const QUrl& address) override;
};

}  // namespace postpics
