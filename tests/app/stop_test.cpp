// The button is the stop of a running command, and so is Esc: pressed while Analyse waits for
// the post page or an album page, or while download all waits for a picture or before its next
// try, the command ends at once. The forum hears nothing more, the rows and marks stay as far as
// they came, the picture in flight leaves no file, no box comes up, the controls are free again
// and the next command runs as ever.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/picture_list_model.h"
#include "held_forum_test.h"
#include "qt_printing.h"
#include "ticker.h"
#include "web/transfer_settings.h"
#include "window_system_input.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;
using testsupport::RecordedRequest;
using testsupport::Reply;

enum class Phase { PostPage, AlbumPage, PictureInTransfer, BackOffWait };
enum class Gesture { Click, Esc };

std::string phaseName(Phase phase) {
  switch (phase) {
    case Phase::PostPage: return "PostPage";
    case Phase::AlbumPage: return "AlbumPage";
    case Phase::PictureInTransfer: return "PictureInTransfer";
    case Phase::BackOffWait: return "BackOffWait";
  }
  return "";
}

bool duringAnalyse(Phase phase) { return phase == Phase::PostPage || phase == Phase::AlbumPage; }

Reply busy() {
  Reply reply = Reply::text("busy");
  reply.status = 503;
  reply.reason = "Service Unavailable";
  return reply;
}

class StopTest : public HeldForumTest, public ::testing::WithParamInterface<std::tuple<Phase, Gesture>> {
 protected:
  // Makes the forum keep the program waiting in phase; returns the test for "it waits now".
  std::function<bool()> arrange(Phase phase) {
    const auto any = [](const RecordedRequest&) { return true; };
    const std::string third = post.picturePath(3);
    switch (phase) {
      case Phase::PostPage:
        answerHoldingFirst(LocalPost::postPagePath(), any, [this](const RecordedRequest&) { return post.postPageReply(); });
        return [this] { return gate.isHolding(LocalPost::postPagePath()); };
      case Phase::AlbumPage:
        // The page after the first: five rows are listed by then.
        answerHoldingFirst(
            LocalPost::kAlbumPath, [](const RecordedRequest& request) { return request.queryValue("pic_id") != "0"; },
            [this](const RecordedRequest& request) { return post.albumReply(request.queryValue("pic_id")); });
        return [this] { return gate.isHolding(LocalPost::kAlbumPath); };
      case Phase::PictureInTransfer:
        answerHoldingFirst(third, any, [](const RecordedRequest&) { return LocalPost::pictureReply(3); });
        return [this, third] { return gate.isHolding(third); };
      case Phase::BackOffWait: {
        // Busy the first time, then the picture. The wait between would last a minute: far past
        // a stop's turn, yet short enough that a stop that is not heard fails the test instead
        // of hanging it.
        TransferSettings settings = transferSettings();
        settings.retry.firstWait = std::chrono::minutes(1);
        setTransferSettingsForTesting(settings);
        server.handle(third, [asked = std::make_shared<std::atomic<int>>(0)](const RecordedRequest&) {
          return ++*asked == 1 ? busy() : LocalPost::pictureReply(3);
        });
        return [this] {
          return ui.list().model()->index(2, kStatusColumn).data(PictureListModel::kFetchWaitingRole).toBool();
        };
      }
    }
    return {};
  }

  void press(Gesture gesture) {
    QWindow& window = *ui.window.windowHandle();
    if (gesture == Gesture::Click) {
      windowSystem::click(window, Qt::LeftButton, ui.analyseButton().geometry().center());
    } else {
      windowSystem::key(window, Qt::Key_Escape, QString());
    }
  }
};

TEST_P(StopTest, EndsTheCommandAtOnceKeepingWhatCameAndFreesTheControls) {
  const auto [phase, gesture] = GetParam();
  if (!duringAnalyse(phase)) {
    analyse();
    ASSERT_EQ(ui.window.rowCount(), kPictures);
  }
  const std::function<bool()> waiting = arrange(phase);

  // The stop comes as the user gives it, through the window system, once the program waits.
  std::optional<std::size_t> requestsAtStop;
  QString buttonWhileWaiting;
  bool buttonEnabledWhileWaiting = false;
  Ticker ticker([&](Ticker& self) {
    if (!waiting()) return;
    self.stop();
    requestsAtStop = server.requests().size();
    buttonWhileWaiting = ui.analyseButton().text();
    buttonEnabledWhileWaiting = ui.analyseButton().isEnabled();
    press(gesture);
  });
  if (duringAnalyse(phase)) {
    analyse();
  } else {
    chooseFromMenu(u"下载全部"_s);
  }
  gate.openForGood();
  // Whatever of the stop's input was held reaches the window now, and must start nothing.
  for (int pass = 0; pass < 10; ++pass) QCoreApplication::processEvents();

  ASSERT_TRUE(requestsAtStop.has_value()) << "the program never waited where the test stops it";
  EXPECT_EQ(buttonWhileWaiting, u"停止"_s);
  EXPECT_TRUE(buttonEnabledWhileWaiting);
  EXPECT_EQ(server.requests().size(), *requestsAtStop) << "the forum heard from the program after the stop";
  EXPECT_TRUE(ui.desktop.messages.empty());
  EXPECT_TRUE(controlsFree());
  switch (phase) {
    case Phase::PostPage:
      EXPECT_EQ(ui.window.rowCount(), 0);
      EXPECT_EQ(statusLine(), u"已停止"_s);
      break;
    case Phase::AlbumPage:
      EXPECT_EQ(ui.window.rowCount(), kPictures) << "the rows listed before the stop stay";
      EXPECT_EQ(statusLine(), u"已停止，已列出 5 张图片"_s);
      break;
    case Phase::PictureInTransfer:
    case Phase::BackOffWait:
      EXPECT_EQ(marks(), (std::vector<Text>{kSaved, kSaved, kUnmarked, kUnmarked, kUnmarked}));
      EXPECT_EQ(savedPictures(), (std::set<int>{1, 2}));
      EXPECT_EQ(filesInFolder(), 2) << "the picture in flight left a file";
      EXPECT_FALSE(ui.list().model()->index(2, kStatusColumn).data(PictureListModel::kFetchProgressRole).isValid())
          << "the row in flight still shows its fetch";
      EXPECT_EQ(statusLine(), u"已停止：已保存 2/5，失败 0"_s);
      break;
  }

  // The same command again runs to its end.
  if (duringAnalyse(phase)) {
    analyse();
    EXPECT_EQ(ui.window.rowCount(), kPictures);
    EXPECT_EQ(statusLine(), u"分析完成，共 5 张图片"_s);
  } else {
    chooseFromMenu(u"下载全部"_s);
    EXPECT_EQ(marks(), std::vector<Text>(kPictures, kSaved));
    EXPECT_EQ(savedPictures(), (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(statusLine(), u"下载完成：已保存 5/5，失败 0"_s);
  }
  EXPECT_TRUE(controlsFree());
}

INSTANTIATE_TEST_SUITE_P(
    Phases, StopTest,
    ::testing::Combine(::testing::Values(Phase::PostPage, Phase::AlbumPage, Phase::PictureInTransfer, Phase::BackOffWait),
                       ::testing::Values(Gesture::Click, Gesture::Esc)),
    [](const ::testing::TestParamInfo<std::tuple<Phase, Gesture>>& info) {
      return phaseName(std::get<0>(info.param)) + (std::get<1>(info.param) == Gesture::Click ? "Click" : "Esc");
    });

}  // namespace
}  // namespace postpics::testing
