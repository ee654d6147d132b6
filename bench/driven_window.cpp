#include "bench/driven_window.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/picture_list_view.h"
#include "app/qt_text.h"
#include "window/window_texts.h"

namespace postpics::bench {

DrivenWindow::DrivenWindow(const std::string& forumHost, const std::filesystem::path& programDirectory)
    : desktop_(toQString(kDownloadAllItemText)), window_(forumHost, programDirectory, post_, desktop_) {
  window_.show();
  window_.runPendingEvents();
}

void DrivenWindow::analyse(const std::string& postAddress) {
  window_.findChild<QLineEdit*>()->setText(QString::fromStdString(postAddress));
  window_.findChild<QPushButton*>()->click();
}

void DrivenWindow::downloadAll() {
  // What a right click on the list sends; the desktop answers the menu with download all.
  emit window_.findChild<PictureListView*>()->rightClicked(QPoint());
}

}  // namespace postpics::bench
