// Download all with several pictures in flight: the forum sees as many at once as the pace
// allows and never more, every picture is saved exact whatever order they end in, each row in
// flight shows its own progress, and a stop drops every picture in flight, on either kind of
// temporary file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "actions/download_all.h"
#include "actions/failing_file_system.h"
#include "actions/scratch_files.h"
#include "expected_texts.h"
#include "numbered_pictures.h"
#include "support/forum_server.h"
#include "support/status_marks.h"
#include "web/transfer_settings.h"
#include "window/command_context.h"
#include "window/memory_window.h"

namespace postpics::faults {
namespace {

constexpr char kFill = 'f';

using namespace std::chrono_literals;
using testsupport::RecordedRequest;
using testsupport::Reply;

std::string pictureBytes(int number) {
  return std::string("\xFF\xD8\xFF\xE0picture ", 12) + std::to_string(number) + std::string(3000, 'x');
}

// How many picture requests the forum is answering at once, the most it ever was, and the order
// the pictures were asked for. The server answers each connection on a thread of its own.
class Concurrency {
 public:
  void begin(int number) {
    const std::lock_guard lock(mutex_);
    most_ = std::max(most_, ++now_);
    order_.push_back(number);
  }
  void end() {
    const std::lock_guard lock(mutex_);
    --now_;
  }
  int most() const {
    const std::lock_guard lock(mutex_);
    return most_;
  }
  std::vector<int> order() const {
    const std::lock_guard lock(mutex_);
    return order_;
  }

 private:
  mutable std::mutex mutex_;
  int now_ = 0;
  int most_ = 0;
  std::vector<int> order_;
};

class PicturesInFlightTest : public ::testing::Test {
 protected:
  PicturesInFlightTest() {
    TransferSettings settings = original_;
    settings.retry.firstWait = 1ms;
    settings.retry.waitSpread = 0;
    setTransferSettingsForTesting(settings);
    window.setCaption("in flight");
  }
  ~PicturesInFlightTest() override { setTransferSettingsForTesting(original_); }

  void addRows(int rows) {
    post.pictureTotal = std::to_string(rows);
    for (int number = 1; number <= rows; ++number) {
      window.setCellText(window.appendRow(std::to_string(number)), 1, server.httpUrl(numberedPicturePath(number, kFill)));
    }
  }
  // Each picture answered after delay, counted while the forum works on it.
  void serveSlowly(int rows, std::chrono::milliseconds delay) {
    for (int number = 1; number <= rows; ++number) {
      server.handle(numberedPicturePath(number, kFill), [this, number, delay](const RecordedRequest&) {
        concurrency.begin(number);
        std::this_thread::sleep_for(delay);
        concurrency.end();
        return Reply::text(pictureBytes(number), "image/jpeg");
      });
    }
  }
  void run(FileSystem& fileSystem, int picturesInFlight) {
    CommandContext context{window, post, server.host()};
    downloadAll(context, fileSystem, home.path(), RowChoice::All, DownloadPace{.picturesInFlight = picturesInFlight});
  }
  std::filesystem::path folder() const { return home.path() / "in flight"; }
  std::vector<Text> marks() const { return testsupport::statusMarks(window); }

  const TransferSettings original_ = transferSettings();
  testsupport::ForumServer server;
  Concurrency concurrency;
  fixtures::ScratchDirectory home;
  MemoryWindow window;
  PostContext post;
};

// The pace, and the most pictures the forum must see at once under it.
class PaceTest : public PicturesInFlightTest, public ::testing::WithParamInterface<int> {};

TEST_P(PaceTest, TheForumSeesAsManyAtOnceAsThePaceAllowsAndEveryPictureIsExact) {
  const int picturesInFlight = GetParam();
  constexpr int kRows = 12;
  addRows(kRows);
  // Long enough that every picture the pace allows is under way before the first one ends, with
  // ten times the margin a busy machine needs to start them.
  serveSlowly(kRows, 1s);
  FileSystem fileSystem;

  run(fileSystem, picturesInFlight);

  EXPECT_EQ(concurrency.most(), picturesInFlight);
  EXPECT_EQ(marks(), std::vector<Text>(kRows, kSaved));
  for (int number = 1; number <= kRows; ++number) {
    EXPECT_EQ(fixtures::readFile(folder() / numberedSavedName(number, kFill)), pictureBytes(number)) << number;
  }
  EXPECT_EQ(fixtures::entriesBelow(folder()).size(), static_cast<std::size_t>(kRows)) << "a file besides the pictures";
  // "下载完成：已保存 12/12，失败 0"
  EXPECT_EQ(window.status(), "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xBA\xD2\xD1\xB1\xA3\xB4\xE6 12/12\xA3\xAC\xCA\xA7\xB0\xDC 0");
  if (picturesInFlight == 1) {
    std::vector<int> inListOrder;
    for (int number = 1; number <= kRows; ++number) inListOrder.push_back(number);
    EXPECT_EQ(concurrency.order(), inListOrder) << "one after another, in list order";
  }
}

INSTANTIATE_TEST_SUITE_P(Paces, PaceTest, ::testing::Values(4, 3, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "AtOnce"; });

TEST_F(PicturesInFlightTest, EveryRowInFlightShowsItsProgressTheEarliestLastSoThatItStaysInView) {
  constexpr int kRows = 8;
  addRows(kRows);
  serveSlowly(kRows, 1s);
  FileSystem fileSystem;

  run(fileSystem, 4);

  // One turn of the window shows the rows in flight one after another, from the latest to the
  // earliest: somewhere four rows in a row are shown in falling order.
  const std::vector<MemoryWindow::ShownFetch>& shown = window.fetchesShown();
  bool fourFalling = false;
  for (std::size_t first = 0; first + 4 <= shown.size() && !fourFalling; ++first) {
    fourFalling = shown[first].row > shown[first + 1].row && shown[first + 1].row > shown[first + 2].row &&
                  shown[first + 2].row > shown[first + 3].row;
  }
  EXPECT_TRUE(fourFalling) << "no turn showed four rows in flight";
  std::set<int> rowsShown;
  for (const auto& fetch : shown) rowsShown.insert(fetch.row);
  EXPECT_EQ(rowsShown.size(), static_cast<std::size_t>(kRows));
}

// Which temporary file a picture is written into while it comes: one without a name, or a
// hidden named one.
class StopInFlightTest : public PicturesInFlightTest, public ::testing::WithParamInterface<fixtures::Temporaries> {};

TEST_P(StopInFlightTest, DropsEveryPictureInFlightLeavingNoFileAndAsksForNothingMore) {
  constexpr int kRows = 8;
  addRows(kRows);
  // Each picture sends its first kilobyte, then nothing more until the server stops.
  for (int number = 1; number <= kRows; ++number) {
    server.handle(numberedPicturePath(number, kFill), [number](const RecordedRequest&) {
      Reply reply = Reply::text(pictureBytes(number), "image/jpeg");
      reply.ending = Reply::Ending::StallAfterPart;
      reply.partLength = 1024;
      return reply;
    });
  }
  bool stopped = false;
  std::size_t requestsAtStop = 0;
  std::size_t filesAtStop = 0;
  window.onEventsHoldingInput([&] {
    std::set<int> rowsWithBytes;
    for (const auto& fetch : window.fetchesShown()) {
      if (fetch.progress.received > 0) rowsWithBytes.insert(fetch.row);
    }
    if (rowsWithBytes.size() < 4 || stopped) return;
    stopped = true;
    requestsAtStop = server.requests().size();
    filesAtStop = fixtures::entriesBelow(folder()).size();
    window.requestStop();
  });
  fixtures::FailingFileSystem fileSystem(fixtures::FailingFileSystem::Step::None, GetParam());

  run(fileSystem, 4);

  ASSERT_TRUE(stopped) << "four pictures never had bytes in their files";
  EXPECT_EQ(requestsAtStop, 4u);
  EXPECT_EQ(server.requests().size(), requestsAtStop) << "a request after the stop";
  // The named temporaries were there, one a picture, until the stop.
  EXPECT_EQ(filesAtStop, GetParam() == fixtures::Temporaries::Named ? 4u : 0u);
  EXPECT_TRUE(fixtures::entriesBelow(folder()).empty()) << "a picture in flight left a file";
  EXPECT_EQ(marks(), std::vector<Text>(kRows, kUnmarked));
  // "已停止：已保存 0/8，失败 0"
  EXPECT_EQ(window.status(), "\xD2\xD1\xCD\xA3\xD6\xB9\xA3\xBA\xD2\xD1\xB1\xA3\xB4\xE6 0/8\xA3\xAC\xCA\xA7\xB0\xDC 0");
}

INSTANTIATE_TEST_SUITE_P(Temporaries, StopInFlightTest,
                         ::testing::Values(fixtures::Temporaries::Unnamed, fixtures::Temporaries::Named),
                         [](const ::testing::TestParamInfo<fixtures::Temporaries>& info) {
                           return info.param == fixtures::Temporaries::Named ? "NamedPartFiles" : "FilesWithoutAName";
                         });

}  // namespace
}  // namespace postpics::faults
