#include "app/saved_picture_tip.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QFile>
#include <QHelpEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace postpics {
namespace {

// On a thread of the pool. The picture as rich text that carries it as a PNG, so the tooltip
// draws it as it draws any text.
std::optional<QString> pictureTip(const std::filesystem::path& file) {
  QImageReader reader(QFile::decodeName(file.c_str()));
  // A photo turned by its camera shows as it was taken.
  reader.setAutoTransform(true);
  const QSize box(SavedPictureTip::kLargestSide, SavedPictureTip::kLargestSide);
  const QSize size = reader.size();
  // Scaled as it is decoded where the format can: JPEG decodes straight at an eighth of its size.
  // A picture a pixel high still keeps its pixel.
  if (size.isValid() && (size.width() > box.width() || size.height() > box.height())) {
    reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  }
  QImage picture = reader.read();
  if (picture.isNull()) return std::nullopt;
  // A format that knows its size only once decoded, or cannot scale on the way.
  if (picture.width() > box.width() || picture.height() > box.height()) {
    picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) return std::nullopt;
  return QStringLiteral("<img src=\"data:image/png;base64,%1\">").arg(QString::fromLatin1(png.toBase64()));
}

}  // namespace

SavedPictureTip::SavedPictureTip(QAbstractItemView& list, SavedPicture savedPicture)
    : QObject(&list), list_(list), viewport_(*list.viewport()), savedPicture_(std::move(savedPicture)) {
  // Moves without a button tell when the pointer leaves the row whose tip is being decoded.
  viewport_.setMouseTracking(true);
  viewport_.installEventFilter(this);
  connect(&decoding_, &QFutureWatcher<Decoded>::finished, this, &SavedPictureTip::decoded);
}

bool SavedPictureTip::eventFilter(QObject* watched, QEvent* event) {
  // Compared, not asked of the list: the viewport still has events while the list is destroyed.
  if (watched != &viewport_) return false;
  switch (event->type()) {
    case QEvent::ToolTip: {
      const auto& help = static_cast<const QHelpEvent&>(*event);
      const QModelIndex cell = list_.indexAt(help.pos());
      const std::optional<std::filesystem::path> file = cell.isValid() ? savedPicture_(cell.row()) : std::nullopt;
      if (!file) {
        // The list's own tip: the address.
        asked_.reset();
        return false;
      }
      ask({cell.row(), help.globalPos(), *file});
      return true;
    }
    case QEvent::MouseMove:
      if (asked_ && list_.indexAt(static_cast<const QMouseEvent&>(*event).position().toPoint()).row() != asked_->row) {
        asked_.reset();
      }
      return false;
    case QEvent::Leave:
      asked_.reset();
      return false;
    default:
      return false;
  }
}

void SavedPictureTip::ask(Asked asked) {
  asked_ = std::move(asked);
  // One picture is decoded at a time; one asked for meanwhile comes next.
  if (!decodingFile_) decodeNext();
}

void SavedPictureTip::decodeNext() {
  decodingFile_ = asked_->file;
  decoding_.setFuture(QtConcurrent::run(pictureTip, *decodingFile_));
}

void SavedPictureTip::decoded() {
  const std::filesystem::path file = *std::exchange(decodingFile_, std::nullopt);
  if (!asked_) return;
  if (asked_->file != file) return decodeNext();
  const Decoded tip = decoding_.result();
  show(tip ? *tip : list_.model()->index(asked_->row, 0).data(Qt::ToolTipRole).toString());
}

void SavedPictureTip::show(const QString& tip) {
  const Asked asked = *std::exchange(asked_, std::nullopt);
  const QRect firstCell = list_.visualRect(list_.model()->index(asked.row, 0));
  // The tip goes as soon as the pointer leaves the row.
  const QRect row(0, firstCell.top(), viewport_.width(), firstCell.height());
  QToolTip::showText(asked.screenPosition, tip, &viewport_, row);
}

}  // namespace postpics
