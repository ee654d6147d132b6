// The main window on an X display under a real window manager (openbox, started around this
// test by with_window_manager.sh). The frame is the manager's and known only once it has framed
// the mapped window; the outer size and the title bar are checked as X has them, not as Qt
// believes them, and the status line at the client area's foot is checked to fit in what the
// frame leaves of it. The usage message is answered by the recording desktop, so nothing waits.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest/QTest>

#include <optional>

#include "actions/scratch_files.h"
#include "app/main_window.h"
#include "window/post_context.h"
#include "qt_printing.h"
#include "recording_desktop.h"
#include "x_window_view.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;

// The manager frames, and answers a resize, in its own time.
constexpr int kSettleMilliseconds = 10000;

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs an X display: run by with_window_manager.sh";
  }

  // The outer rectangle the window has once framed: 678 × 420 in the middle of the screen.
  QRect expectedFrame() const {
    QRect expected(QPoint(), QSize(678, 420));
    expected.moveCenter(window.screen()->availableGeometry().center());
    return expected;
  }
  // Waits until the manager has framed the window, then answered its resize and move; the frame as
  // X has it then, or nothing when the manager never framed it.
  std::optional<QRect> settledFrame() {
    std::optional<QRect> framed;
    (void)QTest::qWaitFor(
        [&] {
          framed = framedRectOnX(*window.windowHandle());
          return framed == expectedFrame() && window.frameGeometry() == expectedFrame();
        },
        kSettleMilliseconds);
    return framed;
  }

  // Waits until the title bar shows what the X properties name, or the time is up.
  std::optional<QString> settledTitle(const QString& property, const QString& expected) {
    std::optional<QString> shown;
    (void)QTest::qWaitFor([&] { return (shown = textPropertyOnX(*window.windowHandle(), property)) == expected; },
                          kSettleMilliseconds);
    return shown;
  }

  RecordingDesktop desktop;
  PostContext post;
  fixtures::ScratchDirectory pictureHome;
  MainWindow window{"forum.example.com", pictureHome.path(), post, desktop};
};

TEST_F(WindowManagerTest, OuterSizeWithTheFrameIs678By420InTheMiddleOfTheScreen) {
  window.start();
  ASSERT_EQ(desktop.messages.size(), 1u) << "the usage message";

  const QRect expected = expectedFrame();
  const std::optional<QRect> framed = settledFrame();
  ASSERT_TRUE(framed.has_value()) << "openbox never framed the window";
  EXPECT_EQ(framed->size(), expected.size()) << "frame included, as X has it";
  EXPECT_EQ(framed->center(), expected.center()) << "in the middle of the screen";
  EXPECT_EQ(window.frameGeometry(), *framed) << "as Qt has it";
  EXPECT_GT(window.frameGeometry().height(), window.height()) << "a frame with a title bar";
}

// The frame's title bar comes out of the fixed outer height: the line under the controls must
// still lie whole in the client area, its text as high as the line is.
TEST_F(WindowManagerTest, StatusLineFitsInWhatTheFrameLeaves) {
  window.start();
  ASSERT_TRUE(settledFrame().has_value()) << "openbox never framed the window";
  // The longest the line says: a long download's end, every count of five digits.
  // "无法连接论坛：已保存 12345/99999，失败 12345"
  window.showStatus("\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC2\xDB\xCC\xB3\xA3\xBA\xD2\xD1\xB1\xA3\xB4\xE6 "
                    "12345/99999\xA3\xAC\xCA\xA7\xB0\xDC 12345");
  const QLabel& line = *window.findChild<QLabel*>(QStringLiteral(u"状态行"));

  EXPECT_GT(window.frameGeometry().height() - window.height(), 0) << "a frame with a title bar";
  EXPECT_TRUE(window.rect().contains(line.geometry()))
      << "the line at " << line.geometry().y() << " to " << line.geometry().bottom() << ", the client area "
      << window.height() << " high";
  EXPECT_LE(line.sizeHint().height(), line.height()) << "the text is cut";
  EXPECT_LE(line.sizeHint().width(), line.width()) << "the text is cut";
}

TEST_F(WindowManagerTest, TitleBarShowsTheCaptionAsSetTheEmptyOneIncluded) {
  window.start();
  struct Case {
    const char* what;
    Text caption;
    QString shown;
  };
  // In this order on one window: emptying a title, titling an empty bar and emptying it again.
  const Case cases[] = {
      {"a post title", "\xB2\xE2\xCA\xD4\xCC\xFB\xD7\xD3 post", u"测试帖子 post"_s},
      {"the empty caption of a page without a title", "", u""_s},
      {"another post title", "\xB5\xDA\xB6\xFE\xB8\xF6", u"第二个"_s},
      {"the empty caption once more", "", u""_s},
  };
  for (const Case& c : cases) {
    window.setCaption(c.caption);
    EXPECT_EQ(window.caption(), c.caption) << c.what << ": read back as set";
    for (const QString& property : {u"_NET_WM_NAME"_s, u"WM_NAME"_s}) {
      EXPECT_EQ(settledTitle(property, c.shown), c.shown) << c.what << ", " << property.toStdString();
    }
  }
}

TEST_F(WindowManagerTest, ACaptionEmptiedBeforeTheWindowShowsIsEmptyInTheTitleBar) {
  window.setCaption("");
  window.start();
  EXPECT_EQ(window.caption(), "");
  for (const QString& property : {u"_NET_WM_NAME"_s, u"WM_NAME"_s}) {
    EXPECT_EQ(settledTitle(property, u""_s), u""_s) << property.toStdString();
  }
}

}  // namespace
}  // namespace postpics::testing
