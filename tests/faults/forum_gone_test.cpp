// Download all against a forum that went away after the listing: nothing listening on its port,
// a black hole that answers no connect, or TLS handshakes cut before a word. After a few pictures
// in a row that never reached it, the run gives up, says so once and leaves the rest unmarked;
// pictures the server did answer, even with an error, never count towards that.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "actions/download_all.h"
#include "actions/scratch_files.h"
#include "connect_count.h"
#include "expected_texts.h"
#include "support/forum_server.h"
#include "support/unreachable_hosts.h"
#include "support/status_marks.h"
#include "web/transfer_settings.h"
#include "window/command_context.h"
#include "window/memory_window.h"
#include "window/window_texts.h"

namespace postpics::faults {
namespace {

using namespace std::chrono_literals;
using testsupport::Reply;

enum class Outage { NothingListening, BlackHole, HandshakesCut };

// Where a row's picture is: answered by the forum, missing there (404), or behind the outage.
enum class Place { Served, Missing, Gone };

struct OutageCase {
  const char* name;
  Outage outage;
  std::vector<Place> pictures;
  std::vector<Text> marks;
  bool givesUp;
  Text status;  // the status line at the end
  // Connects to the host behind the outage: every try of the first picture of a streak, one try
  // of each picture after it.
  int connectsBehindTheOutage;
};

std::string pictureId(int number) {
  const std::string digits = std::to_string(number);
  return std::string(40 - digits.size(), 'd') + digits;
}
std::string picturePath(int number) { return "/pic/item/" + pictureId(number) + ".jpg"; }
std::string pictureBytes(int number) { return std::string("\xFF\xD8\0picture ", 11) + std::to_string(number); }

class ForumGoneTest : public ::testing::TestWithParam<OutageCase> {
 protected:
  ForumGoneTest() {
    // A black hole's connect gives up after a second instead of ten; the waits between tries are
    // a millisecond. The tries themselves are the program's.
    TransferSettings settings = original_;
    settings.connectTimeoutSeconds = 1;
    settings.stallWindowSeconds = 2;
    settings.extraCaFile = testsupport::ForumServer::caFile();
    settings.retry.firstWait = 1ms;
    settings.retry.waitSpread = 0;
    setTransferSettingsForTesting(settings);
    window.setCaption("gone");
  }
  ~ForumGoneTest() override { setTransferSettingsForTesting(original_); }

  // The address of a row's picture: on the forum, or on the host behind the outage.
  std::string addressOf(int number, Place place, Outage outage) {
    if (place != Place::Gone) return server.httpUrl(picturePath(number));
    switch (outage) {
      case Outage::NothingListening: return "http://" + nothingListening.host() + picturePath(number);
      case Outage::BlackHole: return "http://" + blackHole.host() + picturePath(number);
      case Outage::HandshakesCut: return server.httpsUrl(picturePath(number));
    }
    return {};
  }
  int outagePort(Outage outage) const {
    switch (outage) {
      case Outage::NothingListening: return nothingListening.port();
      case Outage::BlackHole: return blackHole.port();
      case Outage::HandshakesCut: return server.port();
    }
    return 0;
  }

  std::vector<Text> marks() const { return testsupport::statusMarks(window); }

  const TransferSettings original_ = transferSettings();
  testsupport::ForumServer server;
  testsupport::PortWithNothingListening nothingListening;
  testsupport::BlackHole blackHole;
  fixtures::ScratchDirectory home;
  MemoryWindow window;
  PostContext post;
  FileSystem fileSystem;
};

TEST_P(ForumGoneTest, GivesUpAfterThreePicturesThatNeverReachedItAndSaysWhatIsLeft) {
  const OutageCase& outage = GetParam();
  const int rows = static_cast<int>(outage.pictures.size());
  int saved = 0;
  for (int number = 1; number <= rows; ++number) {
    const Place place = outage.pictures[static_cast<std::size_t>(number - 1)];
    if (place == Place::Served) {
      ++saved;
      server.handle(picturePath(number), [number](const auto&) { return Reply::text(pictureBytes(number), "image/jpeg"); });
    } else if (place == Place::Missing) {
      server.handle(picturePath(number), [](const auto&) { return Reply::notFound(); });
    }
    window.setCellText(window.appendRow(std::to_string(number)), 1, addressOf(number, place, outage.outage));
  }
  if (outage.outage == Outage::HandshakesCut) server.cutNextHandshakes(1000);
  const int port = outagePort(outage.outage);
  const int connectsBefore = connectsTo(port);

  CommandContext context{window, post, server.host()};
  // One picture after another, so that "in a row" is the rows' own order.
  downloadAll(context, fileSystem, home.path(), RowChoice::All, DownloadPace{.picturesInFlight = 1});

  EXPECT_EQ(marks(), outage.marks);
  EXPECT_EQ(connectsTo(port) - connectsBefore, outage.connectsBehindTheOutage) << "connection attempts";
  EXPECT_EQ(window.status(), outage.status);
  if (outage.givesUp) {
    ASSERT_EQ(window.messages().size(), 1u);
    EXPECT_EQ(window.messages()[0].text, forumGone(saved, rows - saved));
    EXPECT_EQ(window.messages()[0].icon, MessageIcon::Error);
  } else {
    EXPECT_TRUE(window.messages().empty());
  }
  EXPECT_EQ(window.lockLog(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(window.stopOffered());
  for (int number = 1; number <= rows; ++number) {
    const bool isSaved = outage.marks[static_cast<std::size_t>(number - 1)] == kSaved;
    const auto file = home.path() / "gone" / ((number < 10 ? "0" : "") + std::to_string(number) + "_" +
                                              pictureId(number) + ".jpg");
    EXPECT_EQ(std::filesystem::exists(file), isSaved) << file;
  }
}

using enum Place;

const OutageCase kOutages[] = {
    {"NothingListeningAfterOneSaved", Outage::NothingListening, {Served, Gone, Gone, Gone, Gone, Gone},
     {kSaved, kFailed, kFailed, kFailed, kUnmarked, kUnmarked}, true, shownAs("无法连接论坛：已保存 1/6，失败 3"),
     4 + 1 + 1},
    {"BlackHoleAfterOneSaved", Outage::BlackHole, {Served, Gone, Gone, Gone, Gone, Gone},
     {kSaved, kFailed, kFailed, kFailed, kUnmarked, kUnmarked}, true, shownAs("无法连接论坛：已保存 1/6，失败 3"),
     4 + 1 + 1},
    {"HandshakesCutFromTheFirst", Outage::HandshakesCut, {Gone, Gone, Gone, Gone},
     {kFailed, kFailed, kFailed, kUnmarked}, true, shownAs("无法连接论坛：已保存 0/4，失败 3"), 4 + 1 + 1},
    // A picture that came back from the same host (over plain HTTP, where only the TLS handshakes
    // are cut) breaks the streak: the next one that does not reach it starts a new streak with
    // all its tries. The last picture rides the kept connection of the one that came back.
    {"StreakBrokenByASavedPicture", Outage::HandshakesCut, {Gone, Gone, Served, Gone, Gone, Served},
     {kFailed, kFailed, kSaved, kFailed, kFailed, kSaved}, false, shownAs("下载完成：已保存 2/6，失败 4"),
     4 + 1 + 1 + 4 + 1},
    // Another host's pictures go on past the one that is gone; the run still says it gave up.
    {"AHealthyHostGoesOnPastOneThatIsGone", Outage::NothingListening, {Served, Gone, Gone, Gone, Gone, Served},
     {kSaved, kFailed, kFailed, kFailed, kUnmarked, kSaved}, true, shownAs("无法连接论坛：已保存 2/6，失败 3"),
     4 + 1 + 1},
    // Missing pictures were answered: the forum is there, however many fail in a row.
    {"MissingPicturesAreNoOutage", Outage::NothingListening, {Missing, Missing, Missing, Missing, Served},
     {kFailed, kFailed, kFailed, kFailed, kSaved}, false, shownAs("下载完成：已保存 1/5，失败 4"), 0},
};

INSTANTIATE_TEST_SUITE_P(Outages, ForumGoneTest, ::testing::ValuesIn(kOutages),
                         [](const ::testing::TestParamInfo<OutageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postpics::faults
