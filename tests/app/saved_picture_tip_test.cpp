// The tooltip of a row: for a row marked √ the picture it saved, read from the folder and scaled
// to fit 256 × 256; for any other row, or a file that is no picture (any more), the address. The
// forum hears nothing of it, and the window keeps turning while a picture is read and decoded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QtTest/QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "held_forum_test.h"
#include "qt_printing.h"
#include "ticker.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;

// Far longer than decoding a small picture takes, even on a busy machine.
constexpr int kSettleMilliseconds = 20000;
const QString kPictureTip = u"<img src=\"data:image/png;base64,"_s;

// Four quadrants of four colours, so the scaled picture can be told from any other.
QImage quadrants(const QSize& size) {
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const bool right = x >= size.width() / 2;
      const bool lower = y >= size.height() / 2;
      const QRgb upper = right ? qRgb(0, 255, 0) : qRgb(255, 0, 0);
      picture.setPixel(x, y, lower ? (right ? qRgb(0, 0, 255) : qRgb(255, 255, 0)) : upper);
    }
  }
  return picture;
}

std::string encoded(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes.toStdString();
}

// The picture a tip carries; a null image for a tip of text.
QImage pictureOf(const QString& tip) {
  if (!tip.startsWith(kPictureTip)) return {};
  const QString base64 = tip.mid(kPictureTip.size()).section(u'"', 0, 0);
  return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()));
}

bool sameColour(QRgb shown, QRgb drawn) {
  // Scaling blends colours only at the quadrants' edges; their middles keep them.
  return qAbs(qRed(shown) - qRed(drawn)) < 8 && qAbs(qGreen(shown) - qGreen(drawn)) < 8 &&
         qAbs(qBlue(shown) - qBlue(drawn)) < 8;
}

class SavedPictureTipTest : public HeldForumTest {
 protected:
  // Picture 4 is missing on the forum: its row is marked ×. The others are saved as the forum
  // served them, which no picture reader takes for a picture.
  SavedPictureTipTest() {
    server.handle(post.picturePath(4),
                  [](const testsupport::RecordedRequest&) { return testsupport::Reply::notFound(); });
    analyse();
    chooseFromMenu(u"下载全部"_s);
    EXPECT_EQ(marks(), (std::vector<Text>{kSaved, kSaved, kSaved, kFailed, kSaved}));
    QToolTip::hideText();
  }

  std::filesystem::path savedFile(int number) const {
    return folder() / ("0" + std::to_string(number) + "_" + LocalPost::pictureId(number) + ".jpg");
  }

  // The pointer comes to rest on a row: the tip the window shows, once it shows one that passes.
  QString tipOf(int row, const std::function<bool(const QString&)>& expected) {
    const QPoint at = ui.rowPoint(row);
    QHelpEvent rest(QEvent::ToolTip, at, ui.onScreen(at));
    QApplication::sendEvent(ui.list().viewport(), &rest);
    (void)QTest::qWaitFor([&] { return QToolTip::isVisible() && expected(QToolTip::text()); }, kSettleMilliseconds);
    return QToolTip::text();
  }
  QString address(int number) const { return QString::fromStdString(post.pictureAddress(number)); }
};

TEST_F(SavedPictureTipTest, ShowsTheSavedPictureScaledOrElseTheAddress) {
  fixtures::writeFile(savedFile(1), encoded(quadrants(QSize(1024, 512)), "JPEG"));
  fixtures::writeFile(savedFile(2), encoded(quadrants(QSize(100, 60)), "PNG"));
  std::filesystem::remove(savedFile(5));
  const std::size_t requestsBefore = server.requests().size();

  struct Case {
    const char* what;
    int row;
    QSize shown;      // the picture's size in the tip; none for a tip of text
    QString address;  // the tip of text
  };
  const Case cases[] = {
      {"a large picture, scaled to fit", 0, QSize(256, 128), {}},
      {"a small one, as it is", 1, QSize(100, 60), {}},
      {"a file that is no picture", 2, {}, address(3)},
      {"a row marked ×", 3, {}, address(4)},
      {"a saved picture since removed", 4, {}, address(5)},
  };
  for (const Case& c : cases) {
    const QString tip = tipOf(c.row, [&](const QString& text) {
      return c.shown.isValid() ? pictureOf(text).size() == c.shown : text == c.address;
    });
    if (!c.shown.isValid()) {
      EXPECT_EQ(tip, c.address) << c.what;
      continue;
    }
    const QImage picture = pictureOf(tip);
    ASSERT_EQ(picture.size(), c.shown) << c.what << ": " << tip.left(80).toStdString();
    const QImage drawn = quadrants(c.shown);
    for (const QPoint& middle : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
      const QPoint at(middle.x() * c.shown.width() / 4, middle.y() * c.shown.height() / 4);
      EXPECT_TRUE(sameColour(picture.pixel(at), drawn.pixel(at))) << c.what << " at " << at.x() << "," << at.y();
    }
  }
  EXPECT_EQ(server.requests().size(), requestsBefore) << "the forum heard of a tooltip";
}

// The saved picture comes through a pipe that the test fills only once the window has had a good
// many turns: a window that read it on its own thread would stand still until the test gives up
// waiting, and count none.
TEST_F(SavedPictureTipTest, WindowKeepsTurningWhileThePictureIsRead) {
  constexpr int kTurnsBeforeThePicture = 20;
  std::filesystem::remove(savedFile(1));
  ASSERT_EQ(::mkfifo(savedFile(1).c_str(), 0600), 0);
  const std::string picture = encoded(quadrants(QSize(600, 600)), "PNG");

  std::atomic<int> turns = 0;
  std::thread writer([&] {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (turns < kTurnsBeforeThePicture && Clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Written only once the window reads the pipe: a pipe nobody reads loses what it holds.
    int pipe = -1;
    for (const auto stop = Clock::now() + std::chrono::seconds(10); pipe < 0 && Clock::now() < stop;) {
      pipe = ::open(savedFile(1).c_str(), O_WRONLY | O_NONBLOCK);
      if (pipe < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (pipe < 0) {
      // Nobody came to read it; one who comes late finds no pipe, instead of waiting for ever.
      std::filesystem::remove(savedFile(1));
      ADD_FAILURE() << "the window never read the saved picture";
      return;
    }
    ::fcntl(pipe, F_SETFL, 0);
    EXPECT_EQ(::write(pipe, picture.data(), picture.size()), static_cast<ssize_t>(picture.size()));
    ::close(pipe);
  });
  int turnsBeforeTheTip = -1;
  Ticker counter([&](Ticker& self) {
    if (QToolTip::isVisible() && QToolTip::text().startsWith(kPictureTip)) {
      turnsBeforeTheTip = self.ticks();
      return self.stop();
    }
    ++turns;
  });
  const QString tip = tipOf(0, [](const QString& text) { return text.startsWith(kPictureTip); });
  writer.join();

  EXPECT_EQ(pictureOf(tip).size(), QSize(256, 256));
  EXPECT_GE(turnsBeforeTheTip, kTurnsBeforeThePicture);
}

}  // namespace
}  // namespace postpics::testing
