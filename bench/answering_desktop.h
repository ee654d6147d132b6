#pragma once
// The desktop as the window benchmarks need it: the list's popup menu answers with one chosen
// item at once, and nothing modal ever opens, so a command runs without a person.

#include <QAction>
#include <QMenu>

#include "app/desktop_seam.h"

namespace postpics::bench {

class AnsweringDesktop : public DesktopSeam {
 public:
  // item: the text of the menu item every popup answers with.
  explicit AnsweringDesktop(QString item) : item_(std::move(item)) {}

  void showMessage(const QString&, const QString&, QMessageBox::Icon) override {}
  QAction* popUpMenu(QMenu& menu, const QPoint&, QAction*) override {
    for (QAction* action : menu.actions()) {
      if (action->text() == item_) return action;
    }
    return nullptr;
  }
  void openUrl(const QUrl&) override {}

 private:
  QString item_;
};

}  // namespace postpics::bench
