#pragma once
// The real main window, shown offscreen, with a recording desktop, its own post context and a
// scratch folder as the program's directory; plus the mouse as a user would use it on the list.

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "app/main_window.h"
#include "app/picture_list_view.h"
#include "window/post_context.h"
#include "recording_desktop.h"

namespace postpics::testing {

class WindowUnderTest {
 public:
  // Shown, but without the usage message (start() brings that); download all goes at pace.
  WindowUnderTest(const Text& forumHost, const std::filesystem::path& programDirectory,
                  DownloadPace pace = builtDownloadPace());

  PictureListView& list() const;
  QLineEdit& postAddress() const;
  QPushButton& analyseButton() const;

  // Points in the list's viewport: the middle of a row's address cell, and the empty area
  // below the rows.
  QPoint rowPoint(int row) const;
  QPoint belowRows() const;

  // Through the window system, as a real mouse: press and release, or two clicks.
  void click(Qt::MouseButton button, const QPoint& inList);
  void doubleClick(const QPoint& inList);
  // A screen position for a point in the list's viewport.
  QPoint onScreen(const QPoint& inList) const;

  RecordingDesktop desktop;
  PostContext post;
  MainWindow window;
};

// Shows window and makes it the active one, as the desktop does when the user turns to it; false
// when it never became active.
bool makeActive(QWidget& window);

}  // namespace postpics::testing
