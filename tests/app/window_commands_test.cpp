// The window bound to the real commands against a post on the local forum: what the user sees
// after "分析", "下载全部", "预览图片" and a double click, that the controls are locked while a
// command runs, and that closing the window in the middle ends the run cleanly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "actions/scratch_files.h"
#include "local_post.h"
#include "qt_printing.h"
#include "window_under_test.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;

// Looks at the window at every event pass while a command runs and, once rows show, tries what
// a user might: the list's menu, a double click on a row, a click into the edit box. The button
// is the command's stop meanwhile (stop_test.cpp). Passes after the command's work is done
// (finished() true) are not counted: the controls may be free again by then.
class BusyProbe {
 public:
  explicit BusyProbe(WindowUnderTest& ui, std::function<bool()> finished = [] { return false; })
      : ui_(ui), finished_(std::move(finished)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
  }
  // Called once the command has returned: later passes are none of its business.
  void stop() { timer_.stop(); }

  int passes = 0;
  int passesWithAControlEnabled = 0;
  int passesWithoutTheStop = 0;  // the button not offered as the command's stop
  bool triedClicks = false;

 private:
  void look() {
    if (finished_()) return;
    ++passes;
    if (ui_.list().isEnabled() || ui_.postAddress().isEnabled()) ++passesWithAControlEnabled;
    if (!ui_.analyseButton().isEnabled() || ui_.analyseButton().text() != u"停止"_s) ++passesWithoutTheStop;
    if (triedClicks || ui_.window.rowCount() == 0) return;
    triedClicks = true;
    ui_.click(Qt::RightButton, ui_.rowPoint(0));
    ui_.doubleClick(ui_.rowPoint(0));
    QTest::mouseClick(ui_.window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      ui_.postAddress().geometry().center());
  }

  WindowUnderTest& ui_;
  std::function<bool()> finished_;
  QTimer timer_;
};

class WindowCommandsTest : public ::testing::Test {
 protected:
  bool controlsEnabled() const {
    return ui.list().isEnabled() && ui.postAddress().isEnabled() && ui.analyseButton().isEnabled();
  }

  testsupport::ForumServer server;
  LocalPost post{server, 5};
  fixtures::ScratchDirectory programDirectory;
  WindowUnderTest ui{server.host(), programDirectory.path()};
};

TEST_F(WindowCommandsTest, AnalyseListsThePicturesAndShowsTheTitle) {
  ui.analyseButton().click();

  ASSERT_EQ(ui.window.rowCount(), 5);
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(ui.window.cellText(row, 0), std::to_string(row + 1));
    EXPECT_EQ(ui.window.cellText(row, 1), post.pictureAddress(row + 1));
  }
  const QAbstractItemModel& shown = *ui.list().model();
  EXPECT_EQ(shown.data(shown.index(4, 0)).toString(), u"5"_s);
  EXPECT_EQ(ui.window.windowTitle(), u"测试帖子_百度贴吧"_s);
  EXPECT_EQ(ui.post.threadId, LocalPost::kThreadId);
  EXPECT_EQ(ui.post.forumName, LocalPost::kForumNameGbk);
  EXPECT_TRUE(controlsEnabled());
}

TEST_F(WindowCommandsTest, AnalyseLocksTheControlsUntilItEnds) {
  BusyProbe probe(ui);
  ui.analyseButton().click();
  probe.stop();

  EXPECT_GE(probe.passes, 5) << "the window had an event pass after every row";
  EXPECT_TRUE(probe.triedClicks);
  EXPECT_EQ(probe.passesWithAControlEnabled, 0);
  EXPECT_EQ(probe.passesWithoutTheStop, 0);
  EXPECT_EQ(post.postPageRequestCount(), 1);
  EXPECT_TRUE(ui.desktop.popups.empty()) << "the locked list offered no menu";
  EXPECT_TRUE(ui.desktop.openedUrls.empty()) << "the locked list took no double click";
  EXPECT_TRUE(controlsEnabled()) << "unlocked again at the end";
}

TEST_F(WindowCommandsTest, AnalyseOfAPageThatNeverCameSaysSoAndUnlocks) {
  ui.postAddress().setText(u"not an address"_s);
  ui.analyseButton().click();

  EXPECT_EQ(ui.window.rowCount(), 0);
  EXPECT_EQ(ui.window.windowTitle(), u""_s);
  EXPECT_EQ(post.postPageRequestCount(), 0);
  EXPECT_EQ(post.albumRequestCount(), 0) << "no album is asked for without a thread";
  ASSERT_EQ(ui.desktop.messages.size(), 1u);
  EXPECT_EQ(ui.desktop.messages[0].caption, u"信息："_s);
  EXPECT_EQ(ui.desktop.messages[0].text, u"无法取得帖子页面，列表中没有图片!"_s);
  EXPECT_EQ(ui.desktop.messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(controlsEnabled());
}

TEST_F(WindowCommandsTest, DownloadAllSavesEveryPictureAndMarksItsRow) {
  ui.analyseButton().click();
  ASSERT_EQ(ui.window.rowCount(), 5);

  // The probe starts with the chosen item, so every pass it sees belongs to the download.
  std::optional<BusyProbe> probe;
  // Rows end in any order while several pictures are in flight: the last one marked may be any.
  const auto everyRowMarked = [&] {
    for (int row = 0; row < 5; ++row) {
      if (ui.window.cellText(row, 2).empty()) return false;
    }
    return true;
  };
  ui.desktop.whenMenuShown = [&] { probe.emplace(ui, everyRowMarked); };
  ui.desktop.menuChoice = u"下载全部"_s;
  ui.click(Qt::RightButton, ui.rowPoint(0));
  ASSERT_TRUE(probe.has_value());
  probe->stop();

  // Five rows, no picture total recorded (the album's first page held more than one picture):
  // the numbers take two digits.
  const std::filesystem::path folder = programDirectory.path() / "测试帖子_百度贴吧";
  const QAbstractItemModel& shown = *ui.list().model();
  for (int number = 1; number <= 5; ++number) {
    const std::string name = "0" + std::to_string(number) + "_" + LocalPost::pictureId(number) + ".jpg";
    EXPECT_EQ(fixtures::readFile(folder / name), LocalPost::pictureBytes(number)) << name;
    EXPECT_EQ(shown.data(shown.index(number - 1, 2)).toString(), u"√"_s) << number;
  }
  EXPECT_TRUE(ui.desktop.messages.empty());
  EXPECT_EQ(ui.desktop.popups.size(), 1u) << "only the click that started the download brought up the menu";
  EXPECT_GE(probe->passes, 5) << "the window had an event pass after every row";
  EXPECT_TRUE(probe->triedClicks);
  EXPECT_EQ(probe->passesWithAControlEnabled, 0);
  EXPECT_EQ(probe->passesWithoutTheStop, 0);
  EXPECT_TRUE(controlsEnabled());
}

TEST_F(WindowCommandsTest, PreviewAndDoubleClickHandTheBrowserTheirAddresses) {
  ui.analyseButton().click();
  ASSERT_EQ(ui.window.rowCount(), 5);

  ui.desktop.menuChoice = u"预览图片"_s;
  ui.click(Qt::RightButton, ui.rowPoint(2));
  ui.doubleClick(ui.rowPoint(4));

  ASSERT_EQ(ui.desktop.openedUrls.size(), 2u);
  // The forum name "中文" goes out as its GBK bytes, never as UTF-8 (%E4%B8%AD%E6%96%87).
  EXPECT_EQ(ui.desktop.openedUrls[0].toEncoded().toStdString(),
            "http://" + server.host() + "/photo/p?kw=%D6%D0%CE%C4&flux=1&tid=" + LocalPost::kThreadId +
                "&pic_id=" + LocalPost::pictureId(3) + "&pn=1&fp=2&see_lz=0");
  EXPECT_EQ(ui.desktop.openedUrls[1].toEncoded().toStdString(), post.pictureAddress(5));
}

TEST(WindowCommandsClosingTest, ClosingTheWindowMidListingEndsTheRunCleanly) {
  testsupport::ForumServer server;
  LocalPost post{server, 200};
  fixtures::ScratchDirectory programDirectory;
  auto ui = std::make_unique<WindowUnderTest>(server.host(), programDirectory.path());

  // As start-up does: the event loop runs until the window is closed. The user closes it while
  // the first rows come in; should the loop not end, the guard fails the test instead of hanging.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(60000);
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (ui->window.rowCount() == 0) return;
    closer.stop();
    ui->window.close();
  });
  QTimer::singleShot(0, &ui->window, [&] {
    closer.start();
    ui->analyseButton().click();
  });
  const int status = QApplication::exec();

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ui->window.windowClosed());
  EXPECT_LT(ui->window.rowCount(), 200) << "the listing stopped at its next step";
  ui.reset();  // the window goes only now, after the command has returned
  EXPECT_EQ(post.albumRequestCount(), 1);
}

}  // namespace
}  // namespace postpics::testing
