#pragma once
// The desktop as the window tests see it: message boxes and popup menus are answered at once
// and recorded, addresses meant for the browser are kept. Nothing modal ever opens, but the
// menus of a test that works them itself.

#include <QAction>
#include <QMenu>
#include <QUrl>

#include <functional>
#include <vector>

#include "app/desktop_seam.h"

namespace postpics::testing {

class RecordingDesktop : public DesktopSeam {
 public:
  struct Message {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
  };
  struct Popup {
    QPoint position;
    QStringList items;
    QString activeItem;  // empty when none
  };

  void showMessage(const QString& caption, const QString& text, QMessageBox::Icon icon) override {
    messages.push_back({caption, text, icon});
  }

  QAction* popUpMenu(QMenu& menu, const QPoint& screenPosition, QAction* activeItem) override {
    Popup popup{screenPosition, {}, activeItem ? activeItem->text() : QString()};
    QAction* chosen = nullptr;
    for (QAction* item : menu.actions()) {
      popup.items << item->text();
      if (item->text() == menuChoice) chosen = item;
    }
    popups.push_back(popup);
    if (whenMenuShown) whenMenuShown();
    return showsMenus ? QtDesktop().popUpMenu(menu, screenPosition, activeItem) : chosen;
  }

  void openUrl(const QUrl& address) override { openedUrls.push_back(address); }

  // The item the next popup menus answer with; empty dismisses them.
  QString menuChoice;
  // The menus show as the desktop shows them, and the test chooses from them with the keyboard.
  bool showsMenus = false;
  // Runs while a menu is up, right before the choice goes back to the window.
  std::function<void()> whenMenuShown;

  std::vector<Message> messages;
  std::vector<Popup> popups;
  std::vector<QUrl> openedUrls;
};

}  // namespace postpics::testing
