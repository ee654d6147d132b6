#include "app/desktop_seam.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

namespace postpics {

void QtDesktop::showMessage(const QString& caption, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

QAction* QtDesktop::popUpMenu(QMenu& menu, const QPoint& screenPosition) {
  return menu.exec(screenPosition);
}

void QtDesktop::openUrl(const QUrl& address) {
  // Whether a browser takes it is the desktop's matter; nothing is reported either way.
  QDesktopServices::openUrl(address);
}

}  // namespace postpics
