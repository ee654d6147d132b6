// A stop that comes in the event pass between two rows, through the in-memory window: Analyse
// keeps the rows listed and asks for no further album page, download all keeps its marks and asks
// for no further picture. Either way the command ends with the controls unlocked, the stop
// withdrawn, no message and the status line saying it was stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "actions/download_all.h"
#include "actions/scratch_files.h"
#include "analysis/analyse_post.h"
#include "expected_texts.h"
#include "support/forum_site.h"
#include "support/status_marks.h"
#include "web/transfer_settings.h"
#include "window/command_context.h"
#include "window/memory_window.h"

namespace postpics::faults {
namespace {

enum class Command { Analyse, DownloadAll };

struct StopCase {
  const char* name;
  Command command;
  // The event pass between rows in which the user stops: the first in which this holds.
  std::function<bool(const MemoryWindow&)> stopWhen;
  std::vector<Text> marks;  // every row's mark afterwards
  int rows;
  Text status;
  std::size_t requests;  // the command's requests that reached the forum
};

class StopBetweenRowsTest : public ::testing::TestWithParam<StopCase> {
 protected:
  StopBetweenRowsTest() {
    TransferSettings settings = original_;
    settings.extraCaFile = testsupport::ForumServer::caFile();
    setTransferSettingsForTesting(settings);
  }
  ~StopBetweenRowsTest() override { setTransferSettingsForTesting(original_); }

  std::vector<Text> marks() const { return testsupport::statusMarks(window); }

  const TransferSettings original_ = transferSettings();
  testsupport::ForumSite site;
  // 25 pictures of 1 KB, ten to an album page.
  const testsupport::PublishedPost post = site.publish({.pictureCount = 25, .pictureSize = 1024});
  fixtures::ScratchDirectory home;
  MemoryWindow window;
  PostContext postContext;
  FileSystem fileSystem;
};

TEST_P(StopBetweenRowsTest, KeepsWhatCameAndAsksForNothingMore) {
  const StopCase& stop = GetParam();
  CommandContext context{window, postContext, site.host()};
  window.setEditText(post.pageUrl);
  if (stop.command == Command::DownloadAll) {
    analysePost(context);
    ASSERT_EQ(window.rowCount(), 25);
  }
  const std::size_t requestsBefore = site.server().requests().size();
  window.onPendingEvents([&] {
    if (stop.stopWhen(window)) window.requestStop();
  });

  if (stop.command == Command::Analyse) {
    analysePost(context);
  } else {
    // One picture after another: "between two rows" is then a moment with nothing in flight.
    downloadAll(context, fileSystem, home.path(), RowChoice::All, DownloadPace{.picturesInFlight = 1});
  }

  EXPECT_EQ(window.rowCount(), stop.rows);
  EXPECT_EQ(marks(), stop.marks);
  EXPECT_EQ(site.server().requests().size() - requestsBefore, stop.requests);
  EXPECT_EQ(window.status(), stop.status);
  EXPECT_TRUE(window.messages().empty());
  EXPECT_FALSE(window.stopOffered());
  EXPECT_EQ(window.lockLog().back(), false) << "the controls are free again";
  // The window hears the user stopped it, and of every row done before, none after.
  EXPECT_EQ(window.commandEnds().back(), (MemoryWindow::CommandEnd{stop.status, true}));
  if (stop.command == Command::DownloadAll) {
    EXPECT_FALSE(window.commandEnds().front().stoppedByUser) << "the Analyse before ran to its end";
  }
  std::vector<MemoryWindow::RowsDone> rowsDone;
  for (int done = 1; done <= std::count(stop.marks.begin(), stop.marks.end(), kSaved); ++done) {
    rowsDone.push_back({done, stop.rows});
  }
  EXPECT_EQ(window.rowsDone(), rowsDone);
}

std::vector<Text> savedThenUnmarked(int saved, int rows) {
  std::vector<Text> marks(static_cast<std::size_t>(rows), "");
  std::fill_n(marks.begin(), saved, kSaved);
  return marks;
}

const StopCase kStops[] = {
    // The post page and two album pages, then the stop at the twelfth row.
    {"AnalyseOnTheSecondAlbumPage", Command::Analyse, [](const MemoryWindow& window) { return window.rowCount() == 12; },
     savedThenUnmarked(0, 12), 12, shownAs("已停止，已列出 12 张图片"), 1 + 2},
    {"DownloadAllAfterTheThirdPicture", Command::DownloadAll,
     [](const MemoryWindow& window) { return window.cellText(2, 2) == kSaved; }, savedThenUnmarked(3, 25), 25,
     shownAs("已停止：已保存 3/25，失败 0"), 3},
};

INSTANTIATE_TEST_SUITE_P(Stops, StopBetweenRowsTest, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postpics::faults
