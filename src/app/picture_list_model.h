#pragma once
// The rows of the picture list: three GBK cells each ("id", "图片地址", "状态"). The cells keep
// the commands' bytes as they were set, so a command reads back exactly what it wrote; they
// become Unicode only when the view draws them. Appending is cheap, so a listing of ten thousand
// pictures stays fast with a repaint after every row. The status cell of the row whose picture is
// being fetched also tells how far that fetch has come and whether it waits for another try,
// beside its (still empty) text.

#include <QAbstractTableModel>

#include <array>
#include <cstdint>
#include <vector>

#include "text/text_types.h"
#include "window/picture_list.h"
#include "window/window_services.h"

namespace postpics {

class PictureListModel : public QAbstractTableModel {
 public:
  // Answered only by the status cell of the row in flight: the percentage fetched (0 to
  // kWholeFetched) when the picture's size is known, kFetchUnderWay while it is not.
  static constexpr int kFetchProgressRole = Qt::UserRole + 1;
  static constexpr int kWholeFetched = 100;
  static constexpr int kFetchUnderWay = -1;
  // Answered only by the status cell of the row in flight: true while its fetch waits for
  // another try after a passing fault.
  static constexpr int kFetchWaitingRole = Qt::UserRole + 2;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Empty for a cell that does not exist.
  Text cellText(int row, int column) const;
  // A cell that does not exist is left alone. Writing the status of the row in flight ends its
  // progress.
  void setCellText(int row, int column, const Text& text);
  // The new row's index.
  int appendRow(const Text& firstColumn);
  // Ends the progress shown too.
  void deleteAllRows();

  // Only the row's status cell is repainted, and only when what it shows changes. A row that does
  // not exist is left alone.
  void showFetchProgress(int row, const FetchProgress& progress);
  // The row whose fetch shows, -1 for none.
  int fetchRow() const { return fetchRow_; }

 private:
  bool holdsCell(int row, int column) const;
  void endFetchProgress();
  void statusCellChanged(int row);

  std::vector<std::array<Text, kColumnCount>> rows_;
  int fetchRow_ = -1;
  int fetchShown_ = kFetchUnderWay;  // what the status cell of fetchRow_ shows
  bool fetchWaiting_ = false;
};

}  // namespace postpics
