#pragma once
// The rows of the picture list: three GBK cells each ("id", "图片地址", "状态"). The cells keep
// the commands' bytes as they were set, so a command reads back exactly what it wrote; they
// become Unicode only when the view draws them. Appending is cheap, so a listing of ten thousand
// pictures stays fast with a repaint after every row.

#include <QAbstractTableModel>

#include <array>
#include <vector>

#include "text/text_types.h"

namespace postpics {

class PictureListModel : public QAbstractTableModel {
 public:
  static constexpr int kColumnCount = 3;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Empty for a cell that does not exist.
  Text cellText(int row, int column) const;
  // A cell that does not exist is left alone.
  void setCellText(int row, int column, const Text& text);
  // The new row's index.
  int appendRow(const Text& firstColumn);
  void deleteAllRows();

 private:
  bool holdsCell(int row, int column) const;

  std::vector<std::array<Text, kColumnCount>> rows_;
};

}  // namespace postpics
