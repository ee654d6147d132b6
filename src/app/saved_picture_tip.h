#pragma once
// The tooltip of a row of the picture list. For a row marked √ it is the picture the row saved,
// scaled to fit 256 × 256, read from its folder: never from the network. Any other row, or a
// file that no longer reads as a picture, shows the row's address as the list always did.
//
// A saved picture may be a photo of ten megabytes, whose decoding would freeze the window for
// longer than a frame: it is read and decoded off the window's thread, scaled as it is decoded,
// and the tip shows once it is ready if the pointer still rests on that row.

#include <QFutureWatcher>
#include <QObject>
#include <QPoint>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

class QAbstractItemView;
class QWidget;

namespace postpics {

class SavedPictureTip : public QObject {
 public:
  // Where the picture of a row marked √ was saved; nothing for any other row.
  using SavedPicture = std::function<std::optional<std::filesystem::path>(int row)>;

  // The largest the picture shows, either way.
  static constexpr int kLargestSide = 256;

  SavedPictureTip(QAbstractItemView& list, SavedPicture savedPicture);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Asked {
    int row;
    QPoint screenPosition;
    std::filesystem::path file;
  };
  // What a decoding brings back: the tip as rich text with the picture inside, or nothing when the
  // file is no picture (any more).
  using Decoded = std::optional<QString>;

  void ask(Asked asked);
  void decodeNext();
  void decoded();
  // Shows the tip for the row asked for, if the pointer still rests on it.
  void show(const QString& tip);

  QAbstractItemView& list_;
  QWidget& viewport_;
  SavedPicture savedPicture_;
  std::optional<Asked> asked_;  // the tip the pointer waits for; nothing once it has moved on
  QFutureWatcher<Decoded> decoding_;
  std::optional<std::filesystem::path> decodingFile_;  // nothing while no picture is decoded
};

}  // namespace postpics
