// The status line under the controls says how far the command is and how it ended: looked at
// while the forum holds a request at the start and in the middle of each command, and at its end.
// Its texts after a stop are in stop_test.cpp; after a forum that is gone, in the fault tests.
#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
#include <string>
#include <vector>

#include "held_forum_test.h"
#include "qt_printing.h"
#include "ticker.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;
using testsupport::RecordedRequest;
using testsupport::Reply;

class StatusLineTest;

// The status line while the request the forum holds under path waits.
struct Look {
  std::function<std::string(const LocalPost&)> path;
  QString status;
};

struct StatusCase {
  const char* name;
  bool downloadAll;  // else Analyse
  std::function<void(StatusLineTest&)> arrange;  // holds the requests of the looks
  std::vector<Look> looks;
  QString atTheEnd;
};

class StatusLineTest : public HeldForumTest, public ::testing::WithParamInterface<StatusCase> {
 public:
  // Holds the post page, then the album page after the first, which answers with reply.
  void holdAnalyse(std::function<Reply(const LocalPost&, const RecordedRequest&)> albumAfterTheFirst) {
    const auto any = [](const RecordedRequest&) { return true; };
    answerHoldingFirst(LocalPost::postPagePath(), any, [this](const RecordedRequest&) { return post.postPageReply(); });
    answerHoldingFirst(
        LocalPost::kAlbumPath, [](const RecordedRequest& request) { return request.queryValue("pic_id") != "0"; },
        [this, albumAfterTheFirst](const RecordedRequest& request) {
          if (request.queryValue("pic_id") == "0") return post.albumReply("0");
          return albumAfterTheFirst(post, request);
        });
  }
  // The second picture is missing; the first and the fourth are held.
  void holdDownload() {
    const auto any = [](const RecordedRequest&) { return true; };
    server.handle(post.picturePath(2), [](const RecordedRequest&) { return Reply::notFound(); });
    for (const int number : {1, 4}) {
      answerHoldingFirst(post.picturePath(number), any,
                         [number](const RecordedRequest&) { return LocalPost::pictureReply(number); });
    }
  }
};

TEST_P(StatusLineTest, SaysHowFarTheCommandIsAndHowItEnded) {
  const StatusCase& status = GetParam();
  if (status.downloadAll) {
    analyse();
    ASSERT_EQ(ui.window.rowCount(), kPictures);
  }
  status.arrange(*this);
  std::vector<QString> seen;
  Ticker looker([&](Ticker& self) {
    if (seen.size() == status.looks.size()) return self.stop();
    const std::string path = status.looks[seen.size()].path(post);
    if (!gate.isHolding(path)) return;
    seen.push_back(statusLine());
    gate.letGo(path);
  });
  if (status.downloadAll) {
    chooseFromMenu(u"下载全部"_s);
  } else {
    analyse();
  }

  std::vector<QString> expected;
  for (const Look& look : status.looks) expected.push_back(look.status);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(statusLine(), status.atTheEnd);
  // Under the controls, and never the caption's business. That it fits in the window is for a
  // window manager's frame to tell (window_manager_test.cpp).
  const QLabel& line = *ui.window.findChild<QLabel*>(QStringLiteral(u"状态行"));
  EXPECT_GE(line.geometry().top(), ui.analyseButton().geometry().bottom());
  EXPECT_FALSE(ui.window.windowTitle().contains(status.atTheEnd));
}

std::string postPage(const LocalPost&) { return LocalPost::postPagePath(); }
std::string album(const LocalPost&) { return LocalPost::kAlbumPath; }
std::string firstPicture(const LocalPost& post) { return post.picturePath(1); }
std::string fourthPicture(const LocalPost& post) { return post.picturePath(4); }

const Look kAnalyseLooks[] = {{postPage, u"正在读取帖子页面"_s}, {album, u"已读取 1 页，已列出 5 张图片"_s}};

const StatusCase kStatusCases[] = {
    {"AnalyseListsEveryPicture", false,
     [](StatusLineTest& test) {
       test.holdAnalyse([](const LocalPost& post, const RecordedRequest& request) {
         return post.albumReply(request.queryValue("pic_id"));
       });
     },
     {std::begin(kAnalyseLooks), std::end(kAnalyseLooks)}, u"分析完成，共 5 张图片"_s},
    {"AnalyseMeetsAMissingAlbumPage", false,
     [](StatusLineTest& test) {
       test.holdAnalyse([](const LocalPost&, const RecordedRequest&) { return Reply::notFound(); });
     },
     {std::begin(kAnalyseLooks), std::end(kAnalyseLooks)}, u"列表不完整，只有 5 张图片"_s},
    {"DownloadAllWithAMissingPicture", true, [](StatusLineTest& test) { test.holdDownload(); },
     {{firstPicture, u"已保存 0/5，失败 0"_s}, {fourthPicture, u"已保存 2/5，失败 1"_s}},
     u"下载完成：已保存 4/5，失败 1"_s},
};

INSTANTIATE_TEST_SUITE_P(Commands, StatusLineTest, ::testing::ValuesIn(kStatusCases),
                         [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postpics::testing
