// "下载未完成的" runs download all over the rows not marked √ only: after a run with a missing
// picture and a stop it fetches exactly those, after a run that saved every row nothing, and on a
// fresh list every row; always into the same folder under the same names.
#include <gtest/gtest.h>

#include <functional>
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
using testsupport::Reply;

class UnfinishedRowsTest;

struct EarlierRun {
  const char* name;
  std::function<void(UnfinishedRowsTest&)> run;  // after Analyse, before "下载未完成的"
  std::vector<Text> marksBefore;
  std::vector<int> fetched;  // the pictures "下载未完成的" asks the forum for, in order
};

class UnfinishedRowsTest : public HeldForumTest, public ::testing::WithParamInterface<EarlierRun> {
 public:
  // Download all with the second picture missing, stopped by Esc while the fourth is on its way;
  // the forum has the second picture again afterwards.
  void downloadWithAMissingPictureAndAStop() {
    const std::string second = post.picturePath(2);
    const std::string fourth = post.picturePath(4);
    server.handle(second, [](const RecordedRequest&) { return Reply::notFound(); });
    answerHoldingFirst(fourth, [](const RecordedRequest&) { return true; },
                       [](const RecordedRequest&) { return LocalPost::pictureReply(4); });
    Ticker stopper([&](Ticker& self) {
      if (!gate.isHolding(fourth)) return;
      self.stop();
      windowSystem::key(*ui.window.windowHandle(), Qt::Key_Escape, QString());
    });
    chooseFromMenu(u"下载全部"_s);
    gate.openForGood();
    server.handle(second, [](const RecordedRequest&) { return LocalPost::pictureReply(2); });
  }
  void downloadEverything() { chooseFromMenu(u"下载全部"_s); }
};

TEST_P(UnfinishedRowsTest, FetchesExactlyTheRowsNotMarkedSaved) {
  const EarlierRun& earlier = GetParam();
  analyse();
  ASSERT_EQ(ui.window.rowCount(), kPictures);
  if (earlier.run) earlier.run(*this);
  ASSERT_EQ(marks(), earlier.marksBefore);
  const std::size_t requestsBefore = picturesRequested().size();

  chooseFromMenu(u"下载未完成的"_s);

  const std::vector<int> requested = picturesRequested();
  EXPECT_EQ(std::vector<int>(requested.begin() + static_cast<std::ptrdiff_t>(requestsBefore), requested.end()),
            earlier.fetched);
  EXPECT_EQ(marks(), std::vector<Text>(kPictures, kSaved));
  EXPECT_EQ(savedPictures(), (std::set<int>{1, 2, 3, 4, 5})) << "one folder, the names of download all";
  EXPECT_EQ(filesInFolder(), kPictures);
  EXPECT_EQ(statusLine(), u"下载完成：已保存 5/5，失败 0"_s);
  EXPECT_TRUE(ui.desktop.messages.empty());
  EXPECT_TRUE(controlsFree());
}

const EarlierRun kEarlierRuns[] = {
    {"AfterAMissingPictureAndAStop", &UnfinishedRowsTest::downloadWithAMissingPictureAndAStop,
     {kSaved, kFailed, kSaved, kUnmarked, kUnmarked}, {2, 4, 5}},
    {"AfterEveryRowWasSaved", &UnfinishedRowsTest::downloadEverything, std::vector<Text>(5, kSaved), {}},
    {"OnAFreshList", nullptr, std::vector<Text>(5, kUnmarked), {1, 2, 3, 4, 5}},
};

INSTANTIATE_TEST_SUITE_P(EarlierRuns, UnfinishedRowsTest, ::testing::ValuesIn(kEarlierRuns),
                         [](const ::testing::TestParamInfo<EarlierRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postpics::testing
