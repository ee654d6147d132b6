// The desktop around the window. On a private session bus (dbus-run-session, with nothing on it
// that could be started), with the test's own notification service and launcher
// (desktop_recorder.h): one notification when long work ends while another window is active, none
// when this one is or the user stopped the work, and a download's progress on the launcher rising
// to the whole, then taken off. Without a notification service, or without any session bus, the
// work goes on as ever and nothing is said of it.
#include <gtest/gtest.h>

#include <QDBusConnection>

#include <string>
#include <vector>

#include "desktop_recorder.h"
#include "held_forum_test.h"
#include "qt_printing.h"
#include "ticker.h"
#include "window_system_input.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;
using testsupport::RecordedRequest;

const QString kApplicationId = u"io.github.postpics.Postpics"_s;
const QString kAppUri = u"application://io.github.postpics.Postpics.desktop"_s;

// Every warning Qt gives meanwhile that speaks of D-Bus.
class DbusWarnings {
 public:
  DbusWarnings() { previous_ = qInstallMessageHandler(&DbusWarnings::take); }
  ~DbusWarnings() { qInstallMessageHandler(previous_); }
  static QStringList& taken() {
    static QStringList messages;
    return messages;
  }

 private:
  static void take(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(u"dbus"_s, Qt::CaseInsensitive)) {
      taken() << message;
    }
  }
  QtMessageHandler previous_;
};

class DesktopTest : public HeldForumTest {
 protected:
  DesktopTest() {
    DbusWarnings::taken().clear();
    EXPECT_TRUE(makeActive(ui.window));
  }

  void holdThirdPicture() {
    answerHoldingFirst(post.picturePath(3), [](const RecordedRequest&) { return true; },
                       [](const RecordedRequest&) { return LocalPost::pictureReply(3); });
  }

  // Download all, clicked to a stop once the third picture waits when stop is set.
  void downloadAll(bool stop) {
    if (stop) holdThirdPicture();
    Ticker stopper([&](Ticker& self) {
      if (!stop || !gate.isHolding(post.picturePath(3))) return;
      self.stop();
      windowSystem::click(*ui.window.windowHandle(), Qt::LeftButton, ui.analyseButton().geometry().center());
    });
    chooseFromMenu(u"下载全部"_s);
    gate.openForGood();
  }

  // The window the user works in instead.
  QWidget otherWindow;
  DbusWarnings warnings;
};

// ---- On a private session bus ----

class SessionBusTest : public DesktopTest {
 protected:
  SessionBusTest() { EXPECT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run by dbus-run-session"; }

  DesktopRecorder desktop{true};
};

enum class Command { Analyse, DownloadAll };

struct EndCase {
  const char* name;
  Command command;
  bool atAnotherWindow;
  bool stoppedByUser;
  QString told;  // the notification's body; none is sent when empty
};

class NotificationTest : public SessionBusTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(NotificationTest, TellsOnceWhenTheWorkEndsAtAnotherWindow) {
  const EndCase& end = GetParam();
  if (end.command == Command::DownloadAll) analyse();
  desktop.settle();
  ASSERT_TRUE(desktop.notifications().empty()) << "nothing is told of work ended in the window the user works in";
  if (end.atAnotherWindow) {
    ASSERT_TRUE(makeActive(otherWindow));
  }

  if (end.command == Command::DownloadAll) {
    downloadAll(end.stoppedByUser);
  } else {
    ASSERT_FALSE(end.stoppedByUser) << "not a case of this test";
    analyse();
  }
  desktop.settle();

  if (end.told.isEmpty()) {
    EXPECT_TRUE(desktop.notifications().empty());
  } else {
    ASSERT_EQ(desktop.notifications().size(), 1u);
    const DesktopRecorder::Notification& notification = desktop.notifications()[0];
    EXPECT_EQ(notification.summary, u"测试帖子_百度贴吧"_s) << "the post title";
    EXPECT_EQ(notification.body, end.told) << "the status line's end text";
    EXPECT_EQ(notification.body, statusLine());
    EXPECT_EQ(notification.appIcon, kApplicationId) << "the program's icon";
    EXPECT_EQ(notification.hints.value(u"desktop-entry"_s).toString(), kApplicationId);
    EXPECT_EQ(notification.appName, u"postpics"_s);
  }
  EXPECT_TRUE(DbusWarnings::taken().isEmpty()) << DbusWarnings::taken().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, NotificationTest,
    ::testing::Values(
        EndCase{"DownloadAtAnotherWindow", Command::DownloadAll, true, false, u"下载完成：已保存 5/5，失败 0"_s},
        EndCase{"AnalyseAtAnotherWindow", Command::Analyse, true, false, u"分析完成，共 5 张图片"_s},
        EndCase{"DownloadInThisWindow", Command::DownloadAll, false, false, QString()},
        EndCase{"DownloadStoppedByTheUser", Command::DownloadAll, true, true, QString()}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

struct ProgressCase {
  const char* name;
  bool stopped;
  double furthest;  // the most the launcher showed before the progress was taken off
};

class LauncherTest : public SessionBusTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(LauncherTest, ShowsTheDownloadRisingThenTakesItOff) {
  analyse();
  desktop.settle();
  EXPECT_TRUE(desktop.launcherUpdates().empty()) << "Analyse shows no progress on the launcher";

  downloadAll(GetParam().stopped);
  desktop.settle();

  const std::vector<DesktopRecorder::LauncherUpdate>& updates = desktop.launcherUpdates();
  ASSERT_GE(updates.size(), 2u);
  double shown = 0;
  for (std::size_t i = 0; i + 1 < updates.size(); ++i) {
    EXPECT_EQ(updates[i].appUri, kAppUri);
    EXPECT_TRUE(updates[i].properties.value(u"progress-visible"_s).toBool()) << i;
    const double progress = updates[i].properties.value(u"progress"_s).toDouble();
    EXPECT_GT(progress, shown) << "update " << i << " after " << shown;
    shown = progress;
  }
  if (GetParam().stopped) {
    EXPECT_LE(shown, GetParam().furthest) << "two of five rows were done when it stopped";
  } else {
    EXPECT_EQ(shown, GetParam().furthest);
  }
  EXPECT_EQ(updates.back().appUri, kAppUri);
  EXPECT_EQ(updates.back().properties, (QVariantMap{{u"progress-visible"_s, false}})) << "taken off at the end";
}

INSTANTIATE_TEST_SUITE_P(Downloads, LauncherTest,
                         ::testing::Values(ProgressCase{"ToTheEnd", false, 1.0}, ProgressCase{"Stopped", true, 0.4}),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

// A bus on which nobody is the notification service: the call is answered with an error that
// nobody reads.
class BusWithoutNotificationsTest : public DesktopTest {
 protected:
  DesktopRecorder launcherOnly{false};
};

TEST_F(BusWithoutNotificationsTest, WorkAtAnotherWindowEndsAsEver) {
  analyse();
  ASSERT_TRUE(makeActive(otherWindow));
  downloadAll(false);
  launcherOnly.settle();

  EXPECT_EQ(statusLine(), u"下载完成：已保存 5/5，失败 0"_s);
  EXPECT_EQ(marks(), std::vector<Text>(kPictures, kSaved));
  EXPECT_TRUE(ui.desktop.messages.empty());
  EXPECT_FALSE(launcherOnly.launcherUpdates().empty()) << "the launcher still hears of the download";
  EXPECT_TRUE(DbusWarnings::taken().isEmpty()) << DbusWarnings::taken().join(u'\n').toStdString();
}

// ---- Without a session bus ----

class NoSessionBusTest : public DesktopTest {};

TEST_F(NoSessionBusTest, WorkAtAnotherWindowEndsAsEver) {
  ASSERT_FALSE(QDBusConnection::sessionBus().isConnected()) << "run with DBUS_SESSION_BUS_ADDRESS=disabled:";
  ASSERT_TRUE(makeActive(otherWindow));
  analyse();
  EXPECT_EQ(statusLine(), u"分析完成，共 5 张图片"_s);
  downloadAll(false);

  EXPECT_EQ(statusLine(), u"下载完成：已保存 5/5，失败 0"_s);
  EXPECT_EQ(marks(), std::vector<Text>(kPictures, kSaved));
  EXPECT_TRUE(ui.desktop.messages.empty());
  EXPECT_TRUE(DbusWarnings::taken().isEmpty()) << DbusWarnings::taken().join(u'\n').toStdString();
}

}  // namespace
}  // namespace postpics::testing
