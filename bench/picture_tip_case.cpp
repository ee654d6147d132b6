/*
 * Measures how long the real main window's event loop stalls while a saved picture's tooltip comes
 * up. Noise pictures are encoded once as a JPEG and a PNG. Each run then opens a fresh window with
 * one listed row marked saved, writes the picture where picturePath puts it, and sends a tooltip
 * help event over the row. It waits until the tip shows an image, taking the largest gap between
 * event loop turns. Every run measures the JPEG and then the PNG.
 */
#include "bench/picture_tip_case.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QRandomGenerator>
#include <QToolTip>

#include <fstream>
#include <stdexcept>
#include <string>

#include "actions/picture_paths.h"
#include "app/picture_list_view.h"
#include "bench/driven_window.h"
#include "bench/saved_pictures.h"
#include "window/picture_list.h"

namespace postpics::bench {
namespace {

// This address lists the row and names the picture's file through picturePath.
constexpr char kAddress[] = "https://127.0.0.1:1/forum/w58/pic/item/0123456789abcdef0123456789abcdef01234567.jpg";
// Noise compresses badly, so these make pictures of about ten megabytes, as a camera's are.
constexpr QSize kJpegSize(4000, 3000);
constexpr int kJpegQuality = 88;
constexpr QSize kPngSize(1900, 1800);
// Far longer than decoding either takes, even on a busy machine.
constexpr qint64 kLongestWaitMilliseconds = 30000;

std::string noisePicture(const QSize& size, const char* format, int quality) {
  QImage picture(size, QImage::Format_RGB32);
  // A fixed seed gives the same picture bytes on every call.
  QRandomGenerator noise(7);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
    for (int x = 0; x < size.width(); ++x) line[x] = 0xFF000000u | (noise.generate() & 0xFFFFFFu);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, format, quality)) throw std::runtime_error("cannot encode the noise picture");
  return bytes.toStdString();
}

EventLoopGap gapWhileTheTipComes(const std::string& picture, const std::filesystem::path& programDirectory) {
  DrivenWindow driven("127.0.0.1:1", programDirectory);
  MainWindow& window = driven.window();
  showListedPictures(window, driven.post(), "tip", {kAddress});
  // The mark makes the row count as saved, so the tip shows the file written below.
  window.setCellText(0, kStatusColumn, kSavedMark);
  const auto file = picturePath(window.caption(), 1, 1, kAddress, programDirectory);
  std::filesystem::create_directories(file->parent_path());
  std::ofstream(*file, std::ios::binary).write(picture.data(), static_cast<std::streamsize>(picture.size()));
  // A tip left visible from the previous run would satisfy the wait loop at once; hiding it makes
  // each run wait for its own tip.
  QToolTip::hideText();

  auto& list = *window.findChild<PictureListView*>();
  // The centre of row 0's cell in column 1, where the pointer comes to rest.
  const QPoint onRow = list.visualRect(list.model()->index(0, 1)).center();
  bool shown = false;
  const EventLoopGap gap = largestGapWhile([&] {
    QHelpEvent rest(QEvent::ToolTip, onRow, list.viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(list.viewport(), &rest);
    QElapsedTimer waited;
    waited.start();
    // The loop ends when the tip's text starts with an image tag, or after 30 seconds; each turn
    // waits at most 5 ms for events.
    while (!(shown = QToolTip::isVisible() && QToolTip::text().startsWith(u"<img")) &&
           waited.elapsed() < kLongestWaitMilliseconds) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
  });
  // On a timeout, shown stays false, so a run where the tip never came fails instead of giving a
  // gap.
  if (!shown) throw std::runtime_error("the saved picture never showed as the row's tooltip");
  return gap;
}

}  // namespace

PictureTipFigures measurePictureTip(const std::filesystem::path& scratch, int runs) {
  const std::string jpeg = noisePicture(kJpegSize, "JPEG", kJpegQuality);
  // For PNG, a quality of -1 leaves the compression at Qt's default.
  const std::string png = noisePicture(kPngSize, "PNG", -1);
  PictureTipFigures figures;
  figures.jpegMegabytes = static_cast<double>(jpeg.size()) / 1e6;
  figures.pngMegabytes = static_cast<double>(png.size()) / 1e6;
  const std::filesystem::path programDirectory = scratch / "tip-program";
  // Both runs use the same program directory, and each rewrites the one picture file.
  for (int run = 0; run < runs; ++run) {
    figures.jpeg.push_back(gapWhileTheTipComes(jpeg, programDirectory));
    figures.png.push_back(gapWhileTheTipComes(png, programDirectory));
  }
  return figures;
}

}  // namespace postpics::bench
