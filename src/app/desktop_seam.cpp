#include "app/desktop_seam.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QMenu>
#include <QUrl>

namespace postpics {

void QtDesktop::showMessage(const QString& caption, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

QAction* QtDesktop::popUpMenu(QMenu& menu, const QPoint& screenPosition, QAction* activeItem) {
  if (activeItem == nullptr) return menu.exec(screenPosition);
  // exec() opens a menu with no item active, so the menu runs here as exec() would run it, with
  // the item made active once the menu shows.
  QEventLoop untilHidden;
  QAction* chosen = nullptr;
  const QMetaObject::Connection choice = QObject::connect(&menu, &QMenu::triggered, [&chosen](QAction* item) {
    chosen = item;
  });
  const QMetaObject::Connection hidden = QObject::connect(&menu, &QMenu::aboutToHide, &untilHidden, &QEventLoop::quit);
  menu.popup(screenPosition);
  menu.setActiveAction(activeItem);
  untilHidden.exec();
  QObject::disconnect(choice);
  QObject::disconnect(hidden);
  return chosen;
}

void QtDesktop::openUrl(const QUrl& address) {
  // Whether a browser takes it is the desktop's matter; nothing is reported either way.
  QDesktopServices::openUrl(address);
}

}  // namespace postpics
