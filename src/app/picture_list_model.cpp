#include "app/picture_list_model.h"

#include "app/qt_text.h"
#include "app/window_texts.h"

namespace postpics {
namespace {

constexpr Qt::Alignment kCellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

int PictureListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PictureListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !holdsCell(index.row(), index.column())) return {};
  switch (role) {
    case Qt::DisplayRole:
      return toQString(cellText(index.row(), index.column()));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(kCellAlignment);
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
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}

int PictureListModel::appendRow(const Text& firstColumn) {
  const int row = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), row, row);
  rows_.push_back({asText(firstColumn), Text(), Text()});
  endInsertRows();
  return row;
}

void PictureListModel::deleteAllRows() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

bool PictureListModel::holdsCell(int row, int column) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) && column >= 0 && column < kColumnCount;
}

}  // namespace postpics
