#pragma once
// The picture list 超级列表框1 as the user works with it: a report of rows with a column header,
// grid lines, one whole row selected at a time and nothing editable or sortable. A right click
// anywhere in it (on a row or below the rows), the menu key or Shift+F10, a double click and
// Ctrl+C are passed on as signals; a disabled list takes none of them, which is what keeps a
// second command from starting. The row whose
// picture is being fetched is kept in view, its status cell showing how far the fetch has come
// and when it waits to be tried again.

#include <QColor>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

#include <cstdint>

#include "window/window_services.h"

namespace postpics {

class FetchProgressDelegate;
class PictureListModel;

class PictureListView : public QTableView {
  Q_OBJECT

 public:
  explicit PictureListView(QWidget* parent);

  // The rows shown, owned by the list.
  PictureListModel& pictures() { return *pictures_; }
  const PictureListModel& pictures() const { return *pictures_; }

  // The selected row, -1 when none is.
  int selectedRow() const;

  // A row's first call scrolls it into view; the progress ends when its status is written or the
  // rows are deleted.
  void showFetchProgress(int row, const FetchProgress& progress);

  void doItemsLayout() override;
  void reset() override;

 signals:
  void rightClicked(const QPoint& screenPosition);
  // The menu asked for from the keyboard, at the selected row: the first row, selected now, when
  // none was.
  void menuKeyPressed(const QPoint& screenPosition);
  void doubleClickedInList();
  void copyPressed();

 protected:
  void updateGeometries() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void setUpColumns();
  void openMenuFromKeyboard();
  // Whether the rows appended since the last layout all lie below the visible rows.
  bool newRowsOutOfSight(int rows) const;
  // Brings the scroll bar up to date now if it has not been for a frame, else once that frame
  // is over.
  void updateGeometriesWithinAFrame();
  // The selection shows only while the list has the focus.
  void showSelection(bool shown);
  // One step of the bar that slides while a fetch's size is unknown.
  void slideFetchBar();
  // Whether the status cell shows a fetch whose bar slides.
  static bool slides(const QModelIndex& statusCell);

  PictureListModel* pictures_;
  int rowsLaidOut_ = 0;
  // Since the scroll bar and the headers were last brought up to date; invalid before the first.
  QElapsedTimer sinceGeometriesUpdated_;
  // The one geometry update still owed for rows appended out of sight.
  QTimer pendingGeometries_;
  QColor selectionColour_;
  QColor selectedTextColour_;
  FetchProgressDelegate* fetchProgress_;
  // Runs only while a fetch of unknown size shows.
  QTimer fetchBarSlide_;
};

}  // namespace postpics
