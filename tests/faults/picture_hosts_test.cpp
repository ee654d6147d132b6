// Download all with pictures on several hosts: each host is counted, waited for and given up on
// its own. A host that is gone takes only its own rows with it, a busy host holds back only its
// own pictures and then takes them one at a time, and a row that names no web host is crossed
// without a connection.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "actions/download_all.h"
#include "actions/host_queues.h"
#include "actions/scratch_files.h"
#include "connect_count.h"
#include "expected_texts.h"
#include "numbered_pictures.h"
#include "support/forum_server.h"
#include "support/status_marks.h"
#include "support/unreachable_hosts.h"
#include "web/transfer_settings.h"
#include "window/command_context.h"
#include "window/memory_window.h"

namespace postpics::faults {
namespace {

constexpr char kFill = 'e';

using namespace std::chrono_literals;
using testsupport::RecordedRequest;
using testsupport::Reply;

std::string pictureBytes(int number) { return std::string("\x89PNG\r\n\x1A\n picture ", 17) + std::to_string(number); }

Reply busy(int status, const char* retryAfter) {
  Reply reply = Reply::text("busy");
  reply.status = status;
  reply.reason = status == 429 ? "Too Many Requests" : "Service Unavailable";
  reply.headers.emplace_back("Retry-After", retryAfter);
  return reply;
}

class PictureHostsTest : public ::testing::Test {
 protected:
  PictureHostsTest() {
    // A black hole's connect gives up after a second; the back-off between tries is a millisecond.
    TransferSettings settings = original_;
    settings.connectTimeoutSeconds = 1;
    settings.retry.firstWait = 1ms;
    settings.retry.waitSpread = 0;
    setTransferSettingsForTesting(settings);
    window.setCaption("hosts");
  }
  ~PictureHostsTest() override { setTransferSettingsForTesting(original_); }

  void addRow(const std::string& address) {
    window.setCellText(window.appendRow(std::to_string(window.rowCount() + 1)), 1, address);
    post.pictureTotal = std::to_string(window.rowCount());
  }
  void serve(testsupport::ForumServer& host, int number) {
    host.handle(numberedPicturePath(number, kFill), [number](const RecordedRequest&) { return Reply::text(pictureBytes(number), "image/png"); });
  }
  void run() {
    FileSystem fileSystem;
    CommandContext context{window, post, forum.host()};
    downloadAll(context, fileSystem, home.path());
  }
  std::filesystem::path folder() const { return home.path() / "hosts"; }
  std::vector<Text> marks() const { return testsupport::statusMarks(window); }
  bool savedExact(int number) const {
    const auto file = folder() / numberedSavedName(number, kFill);
    return std::filesystem::exists(file) && fixtures::readFile(file) == pictureBytes(number);
  }

  const TransferSettings original_ = transferSettings();
  testsupport::ForumServer forum;
  fixtures::ScratchDirectory home;
  MemoryWindow window;
  PostContext post;
};

// The pictures of a host that is gone that end × before it is given up: the three in a row that
// give it up, and at most the others already in flight there when the first of them failed.
bool crossedAsAGoneHostIs(long crossed) {
  return crossed >= HostQueues::kUnreachablePicturesBeforeGivingUp && crossed <= 4;
}

TEST_F(PictureHostsTest, AHostThatIsGoneIsGivenUpWhileTheHealthyOneGoesOnToItsLastPicture) {
  testsupport::PortWithNothingListening refusing;
  testsupport::BlackHole blackHole;
  // Rows in turn on the three hosts.
  constexpr int kRows = 24;
  for (int number = 1; number <= kRows; ++number) {
    switch (number % 3) {
      case 1: addRow("http://" + refusing.host() + numberedPicturePath(number, kFill)); break;
      case 2: addRow("http://" + blackHole.host() + numberedPicturePath(number, kFill)); break;
      default: serve(forum, number); addRow(forum.httpUrl(numberedPicturePath(number, kFill))); break;
    }
  }
  std::vector<std::size_t> messagesWhenRowsEnded;
  window.onPendingEvents([&] { messagesWhenRowsEnded.push_back(window.messages().size()); });

  run();

  const std::vector<Text> marked = marks();
  long crossed[3] = {0, 0, 0};
  for (int number = 1; number <= kRows; ++number) {
    const Text& mark = marked[static_cast<std::size_t>(number - 1)];
    if (number % 3 == 0) {
      EXPECT_EQ(mark, kSaved) << number;
      EXPECT_TRUE(savedExact(number)) << number;
    } else {
      EXPECT_NE(mark, kSaved) << number;
      EXPECT_FALSE(std::filesystem::exists(folder() / numberedSavedName(number, kFill))) << number;
      crossed[number % 3] += mark == kFailed ? 1 : 0;
    }
  }
  EXPECT_TRUE(crossedAsAGoneHostIs(crossed[1])) << "refusing: " << crossed[1];
  EXPECT_TRUE(crossedAsAGoneHostIs(crossed[2])) << "black hole: " << crossed[2];
  const long saved = kRows / 3;
  // "无法连接论坛，已保存8张图片，还有16张未下载!", once, after the last row.
  ASSERT_EQ(window.messages().size(), 1u);
  EXPECT_EQ(window.messages()[0].text,
            "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC2\xDB\xCC\xB3\xA3\xAC\xD2\xD1\xB1\xA3\xB4\xE6" "8"
            "\xD5\xC5\xCD\xBC\xC6\xAC\xA3\xAC\xBB\xB9\xD3\xD0" "16" "\xD5\xC5\xCE\xB4\xCF\xC2\xD4\xD8!");
  EXPECT_EQ(std::count(marked.begin(), marked.end(), kSaved), saved);
  EXPECT_TRUE(std::all_of(messagesWhenRowsEnded.begin(), messagesWhenRowsEnded.end(),
                          [](std::size_t shown) { return shown == 0; }))
      << "the message came before a row";
  EXPECT_EQ(window.lockLog(), (std::vector<bool>{true, false}));
}

TEST_F(PictureHostsTest, WithEveryHostGoneTheRunEndsWithTheMessageAndNoPicture) {
  testsupport::PortWithNothingListening refusing;
  testsupport::BlackHole blackHole;
  constexpr int kRows = 16;
  for (int number = 1; number <= kRows; ++number) {
    addRow("http://" + (number % 2 == 0 ? refusing.host() : blackHole.host()) + numberedPicturePath(number, kFill));
  }

  run();

  const std::vector<Text> marked = marks();
  long crossed[2] = {0, 0};
  for (int number = 1; number <= kRows; ++number) {
    EXPECT_NE(marked[static_cast<std::size_t>(number - 1)], kSaved);
    crossed[number % 2] += marked[static_cast<std::size_t>(number - 1)] == kFailed ? 1 : 0;
  }
  EXPECT_TRUE(crossedAsAGoneHostIs(crossed[0])) << "refusing: " << crossed[0];
  EXPECT_TRUE(crossedAsAGoneHostIs(crossed[1])) << "black hole: " << crossed[1];
  // "无法连接论坛：已保存 0/16，失败 <crossed>"
  EXPECT_EQ(window.status(), "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC2\xDB\xCC\xB3\xA3\xBA\xD2\xD1\xB1\xA3\xB4\xE6 0/16\xA3\xAC\xCA\xA7\xB0\xDC " +
                                 std::to_string(crossed[0] + crossed[1]));
  ASSERT_EQ(window.messages().size(), 1u);
  EXPECT_EQ(window.messages()[0].icon, MessageIcon::Error);
}

TEST_F(PictureHostsTest, AHostThatAsksForAWaitGetsItAndThenOnePictureAtATime) {
  // The host takes two pictures at once; a third while two are under way is told to come back
  // in a second.
  constexpr int kRows = 40;
  auto underWay = std::make_shared<std::atomic<int>>(0);
  auto tooMany = std::make_shared<std::atomic<int>>(0);
  for (int number = 1; number <= kRows; ++number) {
    forum.handle(numberedPicturePath(number, kFill), [number, underWay, tooMany](const RecordedRequest&) {
      if (++*underWay > 2) {
        --*underWay;
        ++*tooMany;
        return busy(429, "1");
      }
      std::this_thread::sleep_for(20ms);
      --*underWay;
      return Reply::text(pictureBytes(number), "image/png");
    });
    addRow(forum.httpUrl(numberedPicturePath(number, kFill)));
  }

  run();

  EXPECT_EQ(marks(), std::vector<Text>(kRows, kSaved));
  for (int number = 1; number <= kRows; ++number) EXPECT_TRUE(savedExact(number)) << number;
  EXPECT_GE(tooMany->load(), 1) << "the host was never asked for more than it takes";
  EXPECT_LE(tooMany->load(), 8);
}

TEST_F(PictureHostsTest, AWaitOneHostAsksForDoesNotHoldBackTheOthers) {
  testsupport::ForumServer other;
  // The first picture of the busy host asks for two seconds; the other host's pictures all come
  // and go meanwhile.
  auto asked = std::make_shared<std::atomic<int>>(0);
  auto askedAgainAfter = std::make_shared<std::atomic<int>>(-1);
  auto requests = std::make_shared<std::atomic<int>>(0);
  forum.handle(numberedPicturePath(1, kFill), [asked, requests, askedAgainAfter](const RecordedRequest&) {
    const int order = ++*requests;
    if (++*asked == 1) return busy(503, "2");
    askedAgainAfter->store(order);
    return Reply::text(pictureBytes(1), "image/png");
  });
  addRow(forum.httpUrl(numberedPicturePath(1, kFill)));
  constexpr int kOthers = 9;
  for (int number = 2; number <= 1 + kOthers; ++number) {
    other.handle(numberedPicturePath(number, kFill), [number, requests](const RecordedRequest&) {
      ++*requests;
      return Reply::text(pictureBytes(number), "image/png");
    });
    addRow(other.httpUrl(numberedPicturePath(number, kFill)));
  }

  run();

  EXPECT_EQ(marks(), std::vector<Text>(1 + kOthers, kSaved));
  for (int number = 1; number <= 1 + kOthers; ++number) EXPECT_TRUE(savedExact(number)) << number;
  // Every picture of the other host was asked for before the busy one's second try.
  EXPECT_EQ(askedAgainAfter->load(), 2 + kOthers);
}

TEST_F(PictureHostsTest, ARowThatNamesNoWebHostIsCrossedWithoutAConnection) {
  const char* const addresses[] = {"0", "", "ftp://127.0.0.1/pic/item/a.jpg", "http:///pic/item/b.jpg"};
  for (const char* address : addresses) addRow(address);
  const int connectsBefore = connectsMade();

  run();

  EXPECT_EQ(connectsMade(), connectsBefore);
  EXPECT_EQ(marks(), std::vector<Text>(std::size(addresses), kFailed));
  EXPECT_TRUE(window.messages().empty()) << "no host was given up";
  EXPECT_TRUE(fixtures::entriesBelow(folder()).empty());
}

}  // namespace
}  // namespace postpics::faults
