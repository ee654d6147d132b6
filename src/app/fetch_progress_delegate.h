#pragma once
// Draws the status cell of the row whose picture is being fetched: a thin bar along the foot of
// the cell, filled as far as the fetch has come with the percentage above it when the picture's
// size is known, or a short piece of bar sliding along it while the size is not; whatever text
// the cell holds from an earlier run is not drawn meanwhile. While the fetch waits to be tried
// again after a passing fault, the bar stands still in another colour, as far as the picture had
// come, under the words 等待重试. Every other cell, and this one once
// its mark is written, is drawn as usual.

#include <QStyledItemDelegate>

namespace postpics {

class FetchProgressDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Moves the sliding piece one step on; the view repaints the cell afterwards.
  void slideOn() { ++slideStep_; }

 private:
  int slideStep_ = 0;
};

}  // namespace postpics
