#include "app/fetch_progress_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

#include "app/picture_list_model.h"
#include "app/qt_text.h"
#include "window/window_texts.h"

namespace postpics {
namespace {

// The bar sits this far inside the cell's left, right and bottom edges, and is this high.
constexpr int kBarInset = 2;
constexpr int kBarHeight = 3;
// The sliding piece covers a third of the bar and moves this far a step.
constexpr int kSlidingPieceShare = 3;
constexpr int kSlideStepPixels = 4;

// Fixed colours: the list's own highlight turns white whenever it loses the focus.
const QColor kTrackColour(0xDD, 0xDD, 0xDD);
const QColor kBarColour(0x30, 0x8C, 0xE0);
// Amber: the fetch is not lost, only paused.
const QColor kWaitingBarColour(0xE0, 0x9C, 0x30);

QRect barTrack(const QRect& cell) {
  const QRect inside = cell.adjusted(kBarInset, 0, -kBarInset, -kBarInset);
  return QRect(inside.left(), inside.bottom() - kBarHeight + 1, inside.width(), kBarHeight);
}

QRect filledPart(const QRect& track, int percent) {
  return QRect(track.topLeft(), QSize(track.width() * percent / PictureListModel::kWholeFetched, track.height()));
}

// Enters at the left, leaves at the right, and comes round again.
QRect slidingPart(const QRect& track, int step) {
  const int length = std::max(1, track.width() / kSlidingPieceShare);
  const int offset = (step * kSlideStepPixels) % (track.width() + length) - length;
  return QRect(track.left() + offset, track.top(), length, track.height()).intersected(track);
}

}  // namespace

void FetchProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const QVariant progress = index.data(PictureListModel::kFetchProgressRole);
  if (!progress.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const int percent = progress.toInt();
  const bool waiting = index.data(PictureListModel::kFetchWaitingRole).toBool();
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  // A fetch in flight shows its progress and nothing else: the cell may still hold the mark of an
  // earlier run, which would read as the outcome of this one. The percentage and the wait are
  // drawn here only; the cell's own text is the command's.
  const bool sizeKnown = percent != PictureListModel::kFetchUnderWay;
  if (waiting) cell.text = toQString(kWaitingToRetryText);
  else cell.text = sizeKnown ? QString::number(percent) + u'%' : QString();
  const QWidget* view = option.widget;
  (view != nullptr ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);

  const QRect track = barTrack(option.rect);
  painter->fillRect(track, kTrackColour);
  if (waiting) {
    if (sizeKnown) painter->fillRect(filledPart(track, percent), kWaitingBarColour);
    return;
  }
  painter->fillRect(sizeKnown ? filledPart(track, percent) : slidingPart(track, slideStep_), kBarColour);
}

}  // namespace postpics
