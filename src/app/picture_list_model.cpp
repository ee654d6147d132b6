/*
 * Holds the picture list's rows as three Text cells each and serves them to Qt views, turning them
 * into QString only in data() and headerData(). Besides the cells, it remembers one row whose
 * fetch is in flight, with the percentage and retry wait its status cell shows.
 * showFetchProgress() sets that row, and writing the row's status or deleting all rows clears it.
 * Each change emits dataChanged for just the cells and roles it touched.
 */
#include "app/picture_list_model.h"

#include <algorithm>

#include "window/picture_list.h"
#include "app/qt_text.h"
#include "window/window_texts.h"

namespace postpics {
namespace {

constexpr Qt::Alignment kCellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Worked example: 512 of 2048 bytes gives 512 * 100 / 2048 = 25. 3000 of 2048 would give 146 and
// is clamped to 100. An expected size of 0 or less shows kFetchUnderWay.
int shownProgress(std::int64_t received, std::int64_t expected) {
  if (expected < 1) return PictureListModel::kFetchUnderWay;
  // A server may send more than it announced; the bar never runs past its end.
  constexpr std::int64_t kWhole = PictureListModel::kWholeFetched;
  return static_cast<int>(std::clamp<std::int64_t>(received * kWhole / expected, 0, kWhole));
}

}  // namespace

int PictureListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PictureListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const {
  // Invalid indexes and cells outside the rows answer an empty variant for every role.
  if (!index.isValid() || !holdsCell(index.row(), index.column())) return {};
  switch (role) {
    case Qt::DisplayRole:
      return toQString(cellText(index.row(), index.column()));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(kCellAlignment);
    case Qt::ToolTipRole:
      // The whole address, which the column may cut short; a saved picture's tip is the picture.
      return toQString(cellText(index.row(), kAddressColumn));
    case kFetchProgressRole:
      // Every other cell answers empty, so the delegate draws no bar there.
      if (index.row() == fetchRow_ && index.column() == kStatusColumn) return fetchShown_;
      return {};
    case kFetchWaitingRole:
      if (index.row() == fetchRow_ && index.column() == kStatusColumn) return fetchWaiting_;
      return {};
    default:
      return {};
  }
}

QVariant PictureListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  switch (role) {
    case Qt::DisplayRole:
      return toQString(kColumnTitles[section]);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(kCellAlignment);
    default:
      return {};
  }
}

Text PictureListModel::cellText(int row, int column) const {
  if (!holdsCell(row, column)) return Text();
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void PictureListModel::setCellText(int row, int column, const Text& text) {
  if (!holdsCell(row, column)) return;
  rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] = asText(text);
  // The status written is the fetch's end; the repaint below already covers the cell.
  if (row == fetchRow_ && column == kStatusColumn) fetchRow_ = -1;
  const QModelIndex changed = index(row, column);
  // All three roles are named because this write may have just ended the cell's progress bar.
  emit dataChanged(changed, changed, {Qt::DisplayRole, kFetchProgressRole, kFetchWaitingRole});
}

int PictureListModel::appendRow(const Text& firstColumn) {
  const int row = static_cast<int>(rows_.size());
  // The new row's index is the old size, and the insert notices must bracket the push_back.
  beginInsertRows(QModelIndex(), row, row);
  rows_.push_back({asText(firstColumn), Text(), Text()});
  endInsertRows();
  return row;
}

void PictureListModel::deleteAllRows() {
  beginResetModel();
  rows_.clear();
  // Cleared inside the reset, so no stale row index survives the rows.
  fetchRow_ = -1;
  endResetModel();
}

void PictureListModel::showFetchProgress(int row, const FetchProgress& progress) {
  if (!holdsCell(row, kStatusColumn)) return;
  const int shown = shownProgress(progress.received, progress.expected);
  // Skipping unchanged state means bytes that keep a fetch at 25% cause no repaint.
  if (row == fetchRow_ && shown == fetchShown_ && progress.waitingToRetry == fetchWaiting_) return;
  // Moving to another row first repaints the old row's cell without its bar.
  if (row != fetchRow_) endFetchProgress();
  fetchRow_ = row;
  fetchShown_ = shown;
  fetchWaiting_ = progress.waitingToRetry;
  statusCellChanged(row);
}

void PictureListModel::endFetchProgress() {
  const int ended = fetchRow_;
  if (ended < 0) return;
  fetchRow_ = -1;
  statusCellChanged(ended);
}

void PictureListModel::statusCellChanged(int row) {
  const QModelIndex cell = index(row, kStatusColumn);
  emit dataChanged(cell, cell, {kFetchProgressRole, kFetchWaitingRole});
}

// Rejects negative indexes and any column from kColumnCount upwards.
bool PictureListModel::holdsCell(int row, int column) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) && column >= 0 && column < kColumnCount;
}

}  // namespace postpics
