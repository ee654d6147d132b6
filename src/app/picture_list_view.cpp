#include "app/picture_list_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "window/picture_list.h"
#include "app/fetch_progress_delegate.h"
#include "app/picture_list_model.h"

namespace postpics {
namespace {

constexpr int kColumnWidths[kColumnCount] = {50, 530, 50};

// One frame of a 60 Hz screen: rows appended out of sight move the scroll bar at most this often.
constexpr int kFrameMilliseconds = 16;

// The bar of a fetch of unknown size moves ten times a second: enough to show the fetch is alive,
// little enough that repainting its one cell costs nothing.
constexpr int kFetchBarSlideMilliseconds = 100;

}  // namespace

PictureListView::PictureListView(QWidget* parent)
    : QTableView(parent), pictures_(new PictureListModel(this)), fetchProgress_(new FetchProgressDelegate(this)) {
  setModel(pictures_);
  setItemDelegateForColumn(kStatusColumn, fetchProgress_);
  fetchBarSlide_.setInterval(kFetchBarSlideMilliseconds);
  connect(&fetchBarSlide_, &QTimer::timeout, this, &PictureListView::slideFetchBar);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setShowGrid(true);
  setWordWrap(false);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setUpColumns();
  pendingGeometries_.setSingleShot(true);
  connect(&pendingGeometries_, &QTimer::timeout, this, &PictureListView::updateGeometries);

  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Window, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  setPalette(colours);
  selectionColour_ = colours.color(QPalette::Highlight);
  selectedTextColour_ = colours.color(QPalette::HighlightedText);
  showSelection(false);
}

int PictureListView::selectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void PictureListView::showFetchProgress(int row, const FetchProgress& progress) {
  const bool newRow = row != pictures_->fetchRow();
  pictures_->showFetchProgress(row, progress);
  if (pictures_->fetchRow() != row) return;  // no such row
  if (newRow) scrollTo(pictures_->index(row, 0));
  if (slides(pictures_->index(row, kStatusColumn)) && !fetchBarSlide_.isActive()) fetchBarSlide_.start();
}

bool PictureListView::slides(const QModelIndex& statusCell) {
  // Only a fetch under way of a size not known yet; a wait for another try stands still.
  return statusCell.data(PictureListModel::kFetchProgressRole) == PictureListModel::kFetchUnderWay &&
         !statusCell.data(PictureListModel::kFetchWaitingRole).toBool();
}

void PictureListView::slideFetchBar() {
  const QModelIndex cell = pictures_->index(pictures_->fetchRow(), kStatusColumn);
  if (!slides(cell)) {
    fetchBarSlide_.stop();
    return;
  }
  fetchProgress_->slideOn();
  update(cell);
}

void PictureListView::doItemsLayout() {
  // Rows are only ever appended, or all deleted at once. Rows that land below the visible ones
  // change nothing on the screen but the scroll bar, and the scroll bar need not move more often
  // than the screen shows a frame. Redrawing the same rows and the scroll bar after every row
  // would make a listing of thousands crawl.
  const int rows = model()->rowCount();
  if (newRowsOutOfSight(rows)) {
    updateGeometriesWithinAFrame();
  } else {
    QTableView::doItemsLayout();
  }
  rowsLaidOut_ = rows;
}

bool PictureListView::newRowsOutOfSight(int rows) const {
  if (rowsLaidOut_ == 0 || rows <= rowsLaidOut_) return false;
  // While the end of the list shows (a list that does not fill the view yet included, and so the
  // moment the scroll bar appears and narrows the rows), everything is laid out. A scroll bar
  // still owed its update ends short of the real end, which only errs towards a full layout.
  if (verticalScrollBar()->value() >= verticalScrollBar()->maximum()) return false;
  // Every row is as high as the first, so the first new row's place needs no question to the
  // header, which would add up the heights of all the rows again after each insertion.
  return rowsLaidOut_ * rowHeight(0) - verticalOffset() >= viewport()->height();
}

void PictureListView::updateGeometriesWithinAFrame() {
  if (pendingGeometries_.isActive()) return;
  // Rows out of sight come only after a full layout, so the clock runs.
  const qint64 sinceUpdated = sinceGeometriesUpdated_.elapsed();
  if (sinceUpdated >= kFrameMilliseconds) {
    updateGeometries();
  } else {
    // Also the last update once the rows stop coming.
    pendingGeometries_.start(static_cast<int>(kFrameMilliseconds - sinceUpdated));
  }
}

void PictureListView::updateGeometries() {
  pendingGeometries_.stop();
  sinceGeometriesUpdated_.start();
  QTableView::updateGeometries();
}

void PictureListView::reset() {
  // Whatever was laid out is gone; the next layout draws everything.
  rowsLaidOut_ = 0;
  QTableView::reset();
}

void PictureListView::setUpColumns() {
  verticalHeader()->hide();
  // Every row has the same height, so appending a row costs the same however long the list is.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int column = 0; column < kColumnCount; ++column) {
    header->resizeSection(column, kColumnWidths[column]);
  }
}

void PictureListView::mousePressEvent(QMouseEvent* event) {
  // A click below the rows leaves no row selected, whichever button it was.
  if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
  QTableView::mousePressEvent(event);
}

void PictureListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClickedInList();
}

void PictureListView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // The menu key comes as a key as well, on every platform, and opens the menu as that; some
  // platforms (X11) send this event before it too, which would open a second menu.
  if (event->reason() == QContextMenuEvent::Mouse) emit rightClicked(event->globalPos());
}

void PictureListView::keyPressEvent(QKeyEvent* event) {
  const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (event->matches(QKeySequence::Copy)) {
    // The row's address, not the cell that happens to be current.
    event->accept();
    emit copyPressed();
  } else if ((menuKey || shiftF10) && !event->isAutoRepeat()) {
    event->accept();
    openMenuFromKeyboard();
  } else {
    QTableView::keyPressEvent(event);
  }
}

void PictureListView::openMenuFromKeyboard() {
  int row = selectedRow();
  if (row < 0 && pictures_->rowCount() > 0) {
    row = 0;
    selectRow(row);
  }
  // Under the row, as the mouse's menu comes beside the cursor; at the top of an empty list.
  QPoint at = viewport()->rect().topLeft();
  if (row >= 0) {
    const QModelIndex cell = pictures_->index(row, 0);
    scrollTo(cell);
    at = visualRect(cell).bottomLeft();
  }
  emit menuKeyPressed(viewport()->mapToGlobal(at));
}

void PictureListView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  showSelection(true);
}

void PictureListView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // Opening the popup menu takes the focus only for a moment; the row stays marked meanwhile.
  if (event->reason() != Qt::PopupFocusReason) showSelection(false);
}

void PictureListView::showSelection(bool shown) {
  QPalette colours = palette();
  colours.setColor(QPalette::Highlight, shown ? selectionColour_ : colours.color(QPalette::Base));
  colours.setColor(QPalette::HighlightedText, shown ? selectedTextColour_ : colours.color(QPalette::Text));
  setPalette(colours);
}

}  // namespace postpics
