// The button as a desktop user drives it, through the window system: it acts on a click, on the
// release inside it, and a click means what the button read when it was pressed. A double click
// on "分析" runs one Analyse to its end; a double click on "停止" stops and starts nothing; a press
// dragged off "停止" stops nothing; a key or the mouse held on "停止" through the end starts
// nothing new.
// The forum's log tells what the program asked for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtTest/QTest>

#include <set>
#include <string>
#include <vector>

#include "held_forum_test.h"
#include "qt_printing.h"
#include "ticker.h"
#include "window_system_input.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;
using testsupport::RecordedRequest;

// Far longer than a command on the local forum takes, even on a busy machine.
constexpr int kSettleMilliseconds = 30000;
// Passes after the command for whatever of the user's input is still on its way.
constexpr int kPassesAfterwards = 10;

class CommandButtonTest : public HeldForumTest {
 protected:
  CommandButtonTest() { EXPECT_TRUE(makeActive(ui.window)); }

  QWindow& window() { return *ui.window.windowHandle(); }
  QPoint onButton() const { return ui.analyseButton().geometry().center(); }
  // Left of the button, over the locked address box.
  QPoint offButton() const { return onButton() - QPoint(ui.analyseButton().width(), 0); }

  // The third picture's answer waits at the gate; done runs in the first pass that sees it wait.
  void holdThirdPicture() {
    answerHoldingFirst(post.picturePath(3), [](const RecordedRequest&) { return true; },
                       [](const RecordedRequest&) { return LocalPost::pictureReply(3); });
  }
  bool thirdPictureHeld() const { return gate.isHolding(post.picturePath(3)); }

  void passesAfterwards() {
    gate.openForGood();
    for (int pass = 0; pass < kPassesAfterwards; ++pass) QCoreApplication::processEvents();
  }
};

TEST_F(CommandButtonTest, DoubleClickOnAnalyseRunsOneAnalyseToItsEnd) {
  windowSystem::click(window(), Qt::LeftButton, onButton());
  windowSystem::click(window(), Qt::LeftButton, onButton());

  EXPECT_TRUE(QTest::qWaitFor([&] { return statusLine() == u"分析完成，共 5 张图片"_s; }, kSettleMilliseconds))
      << statusLine().toStdString();
  passesAfterwards();

  EXPECT_EQ(statusLine(), u"分析完成，共 5 张图片"_s);
  EXPECT_EQ(ui.window.rowCount(), kPictures);
  EXPECT_EQ(post.postPageRequestCount(), 1);
  EXPECT_EQ(post.albumRequestCount(), 2) << "the first page and the empty one after it";
  EXPECT_TRUE(controlsFree());
}

struct DoubleClickCase {
  const char* name;
  // Whether the second click comes once the download has ended, the button reading "分析" again,
  // or is queued with the first while the button still reads "停止".
  bool secondAfterTheEnd;
};

class DoubleClickOnStopTest : public CommandButtonTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickOnStopTest, StopsAndStartsNothing) {
  analyse();
  ASSERT_EQ(ui.window.rowCount(), kPictures);
  holdThirdPicture();
  Ticker clicker([&](Ticker& self) {
    if (!thirdPictureHeld()) return;
    self.stop();
    windowSystem::click(window(), Qt::LeftButton, onButton());
    if (!GetParam().secondAfterTheEnd) windowSystem::click(window(), Qt::LeftButton, onButton());
  });
  chooseFromMenu(u"下载全部"_s);
  if (GetParam().secondAfterTheEnd) {
    ASSERT_TRUE(controlsFree());
    windowSystem::click(window(), Qt::LeftButton, onButton());
  }
  passesAfterwards();

  EXPECT_EQ(statusLine(), u"已停止：已保存 2/5，失败 0"_s);
  EXPECT_EQ(marks(), (std::vector<Text>{kSaved, kSaved, kUnmarked, kUnmarked, kUnmarked}));
  EXPECT_EQ(picturesRequested(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(post.postPageRequestCount(), 1) << "a new Analyse started";
  EXPECT_EQ(ui.window.rowCount(), kPictures);
  EXPECT_TRUE(controlsFree());
}

INSTANTIATE_TEST_SUITE_P(
    SecondClick, DoubleClickOnStopTest,
    ::testing::Values(DoubleClickCase{"WhileItReadsStop", false}, DoubleClickCase{"OnceItReadsAnalyse", true}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) { return std::string(info.param.name); });

struct DragCase {
  const char* name;
  bool backOnBeforeTheRelease;  // else let go off the button
};

class DragOnStopTest : public CommandButtonTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragOnStopTest, StopsOnlyWhenLetGoOnTheButton) {
  analyse();
  ASSERT_EQ(ui.window.rowCount(), kPictures);
  holdThirdPicture();
  bool pressedLooksDown = false;
  bool draggedOffLooksDown = true;
  int step = 0;
  Ticker dragger([&](Ticker& self) {
    if (!thirdPictureHeld()) return;
    // One step a pass, so the button is looked at between them.
    switch (step++) {
      case 0: windowSystem::press(window(), onButton()); break;
      case 1:
        pressedLooksDown = ui.analyseButton().isDown();
        windowSystem::dragTo(window(), offButton());
        break;
      case 2:
        draggedOffLooksDown = ui.analyseButton().isDown();
        if (GetParam().backOnBeforeTheRelease) windowSystem::dragTo(window(), onButton());
        windowSystem::release(window(), GetParam().backOnBeforeTheRelease ? onButton() : offButton());
        break;
      case 3:
        self.stop();
        gate.letGo(post.picturePath(3));
        break;
    }
  });
  chooseFromMenu(u"下载全部"_s);
  passesAfterwards();

  EXPECT_TRUE(pressedLooksDown) << "the press reached the button at once";
  EXPECT_FALSE(draggedOffLooksDown) << "dragged off, the button is no longer pressed";
  if (GetParam().backOnBeforeTheRelease) {
    EXPECT_EQ(statusLine(), u"已停止：已保存 2/5，失败 0"_s);
    EXPECT_EQ(picturesRequested(), (std::vector<int>{1, 2, 3}));
  } else {
    EXPECT_EQ(statusLine(), u"下载完成：已保存 5/5，失败 0"_s);
    EXPECT_EQ(marks(), std::vector<Text>(kPictures, kSaved));
  }
  EXPECT_TRUE(controlsFree());
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, DragOnStopTest,
    ::testing::Values(DragCase{"LetGoOffTheButton", false}, DragCase{"BackOnBeforeTheRelease", true}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// A press on the button by a key while it has the focus, or by the mouse (Qt::Key_unknown).
struct HeldCase {
  const char* name;
  Qt::Key key;
  QString text;
  bool releasedDuringTheWork;  // else held through the end, and let go afterwards
};

class HeldOnStopTest : public CommandButtonTest, public ::testing::WithParamInterface<HeldCase> {
 protected:
  void press(bool repeated = false) {
    const HeldCase& held = GetParam();
    if (held.key == Qt::Key_unknown) {
      if (!repeated) windowSystem::press(window(), onButton());
    } else {
      windowSystem::keyDown(window(), held.key, held.text, Qt::NoModifier, repeated);
    }
  }
  // The mouse comes back onto the button from a pixel beside where it was pressed.
  void letGo() {
    const HeldCase& held = GetParam();
    if (held.key == Qt::Key_unknown) {
      windowSystem::dragTo(window(), onButton() + QPoint(1, 0));
      windowSystem::release(window(), onButton());
    } else {
      windowSystem::keyUp(window(), held.key, held.text);
    }
  }
};

// Analyse is started from the focused button, whose focus comes back to it at the end: a key held
// on "停止" is then let go on "分析".
TEST_P(HeldOnStopTest, StopsOnItsReleaseAndStartsNothingOnceTheWorkIsOver) {
  const HeldCase& held = GetParam();
  const std::string lastAlbumPage = "the album page after the last picture";
  server.handle(LocalPost::kAlbumPath, [this, lastAlbumPage](const RecordedRequest& request) {
    const std::string startId = request.queryValue("pic_id");
    if (startId != "0") gate.hold(lastAlbumPage);
    return post.albumReply(startId);
  });
  int step = 0;
  Ticker presser([&](Ticker& self) {
    if (!gate.isHolding(lastAlbumPage)) return;
    switch (step++) {
      case 0:
        press();
        press(true);
        if (held.releasedDuringTheWork) letGo();
        break;
      case 1:
        self.stop();
        gate.letGo(lastAlbumPage);
        break;
    }
  });
  ui.analyseButton().setFocus();
  analyse();
  ASSERT_EQ(step, 2) << "the last album page was never held";
  if (!held.releasedDuringTheWork) {
    ASSERT_TRUE(ui.analyseButton().hasFocus());
    for (int repeat = 0; repeat < 3; ++repeat) press(true);
    letGo();
  }
  passesAfterwards();

  EXPECT_EQ(statusLine(), held.releasedDuringTheWork ? u"已停止，已列出 5 张图片"_s : u"分析完成，共 5 张图片"_s);
  EXPECT_EQ(post.postPageRequestCount(), 1) << "a new Analyse started";
  EXPECT_EQ(ui.window.rowCount(), kPictures);
  EXPECT_TRUE(controlsFree());
}

INSTANTIATE_TEST_SUITE_P(
    Presses, HeldOnStopTest,
    ::testing::Values(HeldCase{"SpaceLetGoDuringTheWork", Qt::Key_Space, u" "_s, true},
                      HeldCase{"EnterLetGoDuringTheWork", Qt::Key_Return, u"\r"_s, true},
                      HeldCase{"MouseLetGoDuringTheWork", Qt::Key_unknown, QString(), true},
                      HeldCase{"SpaceHeldThroughTheEnd", Qt::Key_Space, u" "_s, false},
                      HeldCase{"EnterHeldThroughTheEnd", Qt::Key_Return, u"\r"_s, false},
                      HeldCase{"MouseHeldThroughTheEnd", Qt::Key_unknown, QString(), false}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postpics::testing
