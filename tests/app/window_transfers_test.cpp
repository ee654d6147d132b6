// The window while the forum keeps it waiting, bound to the real commands: the window system's
// own events go on through every transfer, clicks and keys wait for the command's next pass
// between rows, closing the window ends the program at once whatever transfer is under way, and
// download all keeps the row in flight in view with its fetch drawn in the status cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actions/scratch_files.h"
#include "answer_gate.h"
#include "app/picture_list_model.h"
#include "local_post.h"
#include "qt_printing.h"
#include "support/status_marks.h"
#include "ticker.h"
#include "web/transfer_settings.h"
#include "window_system_input.h"
#include "window_under_test.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;
using testsupport::kFailed;
using testsupport::kSaved;
using testsupport::RecordedRequest;
using testsupport::Reply;

constexpr int kPictures = 40;  // more rows than the list shows at once
constexpr int kStatus = 2;
constexpr const char* kPictureType = "image/jpeg";
// The foot of a status cell that a fetch's bar and the grid line take.
constexpr int kBarRoom = 7;
// The ticks a test lets pass while a transfer waits before it acts: the window's events went on
// through that many passes, however slowly a busy machine runs them.
constexpr int kTicksWhileWaiting = 20;

Reply picture(int number) { return Reply::text(LocalPost::pictureBytes(number), kPictureType); }

// Whether nothing is drawn on the image but one colour.
bool blank(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    }
  }
  return true;
}

Reply withEnding(Reply reply, Reply::Ending ending) {
  reply.ending = ending;
  return reply;
}

class WindowTransfersTest : public ::testing::Test {
 protected:
  // Held answers go first, so the server's threads are free to end when it stops.
  ~WindowTransfersTest() override { gate.openForGood(); }

  // From now on the forum answers path with reply; held answers only once the test lets them go.
  void answer(const std::string& path, Reply reply, bool held) {
    server.handle(path, [this, path, reply, held](const RecordedRequest&) {
      if (held) gate.hold(path);
      return reply;
    });
  }

  bool requested(const std::string& path) const { return !server.requestsTo(path).empty(); }

  void analyse() {
    ui.analyseButton().click();
    ASSERT_EQ(ui.window.rowCount(), kPictures);
  }
  // Through the list's menu, as the user starts it; returns once the command has.
  void downloadAll() {
    ui.desktop.menuChoice = u"下载全部"_s;
    ui.click(Qt::RightButton, ui.rowPoint(0));
  }

  int rowsMarked() const {
    int marked = 0;
    while (marked < ui.window.rowCount() && !ui.window.cellText(marked, kStatus).empty()) ++marked;
    return marked;
  }
  QVariant progressOf(int row) const {
    return ui.list().model()->index(row, kStatus).data(PictureListModel::kFetchProgressRole);
  }
  QRect statusCell(int row) const { return ui.list().visualRect(ui.list().model()->index(row, kStatus)); }
  // A status cell as the list draws it, above where a fetch's bar runs and inside the grid lines.
  QImage aboveTheBar(int row) const {
    return ui.list().viewport()->grab(statusCell(row).adjusted(1, 1, -2, -kBarRoom)).toImage();
  }
  bool inView(int row) const { return ui.list().viewport()->rect().contains(statusCell(row)); }

  // The contents of every file in the pictures' folder.
  std::multiset<std::string> savedPictures() const {
    std::multiset<std::string> saved;
    const std::filesystem::path folder = programDirectory.path() / "测试帖子_百度贴吧";
    if (!std::filesystem::exists(folder)) return saved;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      saved.insert(fixtures::readFile(entry.path()));
    }
    return saved;
  }

  AnswerGate gate;
  testsupport::ForumServer server;
  LocalPost post{server, kPictures};
  fixtures::ScratchDirectory programDirectory;
  // One picture after another: the picture the test slows down or holds is the only one in flight.
  WindowUnderTest ui{server.host(), programDirectory.path(), DownloadPace{.picturesInFlight = 1}};
};

// ---- Closing the window in the middle of a transfer ----

struct Stall {
  const char* name;
  bool duringDownloadAll;  // else during Analyse
  // The request the forum keeps the program waiting on.
  std::function<std::string(const LocalPost&)> path;
  Reply reply;
  bool held;  // held back before any answer; else the reply stalls by itself
  // The reply is a passing fault: the program waits minutes before its next try, and the row in
  // flight shows that it waits.
  bool waitsToRetry = false;
};

class ClosingDuringATransferTest : public WindowTransfersTest, public ::testing::WithParamInterface<Stall> {};

TEST_P(ClosingDuringATransferTest, EndsTheProgramAtOnceAndLeavesNoFileOfTheRowInFlight) {
  const Stall& stall = GetParam();
  // The forum's stalls would last a minute before the program gave up on its own, and the waits
  // before another try ten.
  setTransferSettingsForTesting({.connectTimeoutSeconds = 2,
                                 .stallWindowSeconds = 60,
                                 .maxRedirects = 5,
                                 .extraCaFile = testsupport::ForumServer::caFile(),
                                 .retry = {.firstWait = std::chrono::minutes(10)}});
  if (stall.duringDownloadAll) {
    ASSERT_NO_FATAL_FAILURE(analyse());
  }
  const std::string waiting = stall.path(post);
  answer(waiting, stall.reply, stall.held);

  // As start-up does: the event loop runs until the window is gone. The close request comes from
  // the desktop once the window has had its passes through the wait for a while, so only if they
  // go on; should the loop not end, the guard fails the test instead of hanging.
  std::optional<int> requestedAtTick;
  QElapsedTimer sinceClose;
  QVariant waitShownAtClose;
  bool commandRunningAtClose = false;
  Ticker ticker([&](Ticker& self) {
    if (!requested(waiting)) return;
    if (!requestedAtTick) requestedAtTick = self.ticks();
    if (self.ticks() - *requestedAtTick < kTicksWhileWaiting) return;
    self.stop();
    waitShownAtClose = ui.list().model()->index(2, kStatus).data(PictureListModel::kFetchWaitingRole);
    commandRunningAtClose = !ui.list().isEnabled();
    windowSystem::closeRequest(*ui.window.windowHandle());
    sinceClose.start();
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(30000);
  QTimer::singleShot(0, &ui.window, [&] {
    if (stall.duringDownloadAll) {
      downloadAll();
    } else {
      ui.analyseButton().click();
    }
  });
  const int status = QApplication::exec();
  const qint64 closeToEnd = sinceClose.isValid() ? sinceClose.elapsed() : -1;

  std::cout << "[ figures  ] " << stall.name << ": close to end " << closeToEnd << " ms\n";
  EXPECT_EQ(status, 0) << "the loop ended with the window, not by the guard";
  ASSERT_TRUE(sinceClose.isValid()) << "the request never reached the forum, or the window had no passes while it waited";
  EXPECT_TRUE(ui.window.windowClosed());
  EXPECT_TRUE(commandRunningAtClose) << "the close came while the command was waiting";
  EXPECT_LT(closeToEnd, 5000) << "the program ended with the close request, not after the stall or the wait";
  if (stall.duringDownloadAll) {
    EXPECT_EQ(waitShownAtClose, QVariant(stall.waitsToRetry)) << "the third row shows whether it waits";
  }
  if (stall.duringDownloadAll) {
    // Rows 1 and 2 were saved before the third stalled; nothing is left of the third.
    EXPECT_EQ(savedPictures(), (std::multiset{LocalPost::pictureBytes(1), LocalPost::pictureBytes(2)}));
  } else {
    EXPECT_EQ(ui.window.rowCount(), 0);
  }
}

// 503, with a Retry-After line when retryAfter is not empty.
Reply busy(const std::string& retryAfter) {
  Reply reply = Reply::text("busy");
  reply.status = 503;
  reply.reason = "Service Unavailable";
  if (!retryAfter.empty()) reply.headers.emplace_back("Retry-After", retryAfter);
  return reply;
}

std::string postPage(const LocalPost&) { return LocalPost::postPagePath(); }
std::string album(const LocalPost&) { return LocalPost::kAlbumPath; }
std::string thirdPicture(const LocalPost& post) { return post.picturePath(3); }

const Stall kStalls[] = {
    {"AnalysePostPageNotAnsweredYet", false, postPage, Reply::notFound(), true},
    {"AnalyseAlbumAnswerStalledAfterItsHeaders", false, album,
     withEnding(Reply::text("{}", "application/json"), Reply::Ending::StallAfterHeaders), false},
    {"DownloadAllPictureNotAnsweredYet", true, thirdPicture, picture(3), true},
    {"DownloadAllPictureStalledAfterItsHeaders", true, thirdPicture,
     withEnding(picture(3), Reply::Ending::StallAfterHeaders), false},
    {"DownloadAllPictureDrippingIn", true, thirdPicture, withEnding(picture(3), Reply::Ending::Drip), false},
    // Passing faults, each followed by a wait of minutes before the next try.
    {"AnalyseAlbumAnswerBusy", false, album, busy(""), false, true},
    {"DownloadAllPictureBusy", true, thirdPicture, busy(""), false, true},
    {"DownloadAllPictureBusyForTwentySeconds", true, thirdPicture, busy("20"), false, true},
    {"DownloadAllPictureCutMidBody", true, thirdPicture, withEnding(picture(3), Reply::Ending::CutMidBody), false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Stalls, ClosingDuringATransferTest, ::testing::ValuesIn(kStalls),
                         [](const ::testing::TestParamInfo<Stall>& info) { return std::string(info.param.name); });

// ---- The user's input during a transfer ----

// The user's input as the window takes it from the window system, with the command's state then.
class InputDeliveries : public QObject {
 public:
  struct Delivery {
    QEvent::Type type;
    bool duringTransfer;  // the answer of the row in flight was still held back
    int rowsMarked;
    bool nextFetchStarted;
  };

  // describe tells nothing of input the test is not looking for.
  InputDeliveries(QWindow& window, std::function<std::optional<Delivery>(QEvent::Type)> describe)
      : window_(window), describe_(std::move(describe)) {
    window_.installEventFilter(this);
  }
  ~InputDeliveries() override { window_.removeEventFilter(this); }

  std::vector<Delivery> deliveries;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    static const std::set<QEvent::Type> kInput = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                                  QEvent::MouseButtonDblClick, QEvent::KeyPress, QEvent::KeyRelease};
    if (watched != &window_ || !kInput.contains(event->type())) return false;
    if (const std::optional<Delivery> delivery = describe_(event->type())) deliveries.push_back(*delivery);
    return false;
  }

 private:
  QWindow& window_;
  std::function<std::optional<Delivery>(QEvent::Type)> describe_;
};

TEST_F(WindowTransfersTest, ClicksKeysAndMenusDuringATransferWaitForTheNextPassBetweenRows) {
  ASSERT_NO_FATAL_FAILURE(analyse());
  const std::string held = post.picturePath(2);
  answer(held, picture(2), true);
  QWindow& window = *ui.window.windowHandle();
  // The click that starts the download, and its release once the download is over, are not
  // the test's input.
  std::optional<int> inputAtTick;
  InputDeliveries input(window, [&](QEvent::Type type) -> std::optional<InputDeliveries::Delivery> {
    if (!inputAtTick || rowsMarked() == kPictures) return std::nullopt;
    return InputDeliveries::Delivery{type, gate.isHolding(held), rowsMarked(), requested(post.picturePath(3))};
  });

  // Once the second picture's answer is held back: the edit box, a right click on the list (its
  // menu), a double click on a row and a key, then a good many passes of the transfer before the
  // answer goes.
  Ticker ticker([&](Ticker& self) {
    if (!inputAtTick && gate.isHolding(held)) {
      windowSystem::click(window, Qt::LeftButton, ui.postAddress().geometry().center());
      const QPoint row = ui.list().viewport()->mapTo(&ui.window, ui.rowPoint(0));
      windowSystem::click(window, Qt::RightButton, row);
      windowSystem::click(window, Qt::LeftButton, row);
      windowSystem::click(window, Qt::LeftButton, row);
      windowSystem::key(window, Qt::Key_A, u"a"_s);
      inputAtTick = self.ticks();
    } else if (inputAtTick && self.ticks() - *inputAtTick >= kTicksWhileWaiting) {
      self.stop();
      gate.letGo(held);
    }
  });
  downloadAll();

  ASSERT_TRUE(inputAtTick.has_value()) << "the answer was never held";
  std::vector<QEvent::Type> types;
  for (const auto& delivery : input.deliveries) {
    types.push_back(delivery.type);
    EXPECT_FALSE(delivery.duringTransfer) << delivery.type << " reached the window in the middle of the request";
    EXPECT_EQ(delivery.rowsMarked, 2) << delivery.type << " came in the pass right after the row's mark";
    EXPECT_FALSE(delivery.nextFetchStarted) << delivery.type << " came before the next row's fetch";
  }
  const std::vector<QEvent::Type> inOrder = {
      QEvent::MouseButtonPress, QEvent::MouseButtonRelease,                               // the edit box
      QEvent::MouseButtonPress, QEvent::MouseButtonRelease,                               // the list's menu
      QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,     // the double click
      QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease,
      QEvent::KeyPress, QEvent::KeyRelease,                                               // the key
  };
  EXPECT_EQ(types, inOrder);
  // The controls were locked when the input came: it started nothing.
  EXPECT_EQ(post.postPageRequestCount(), 1);
  EXPECT_EQ(ui.desktop.popups.size(), 1u) << "only the click that started the download brought up the menu";
  EXPECT_TRUE(ui.desktop.openedUrls.empty());
  EXPECT_EQ(rowsMarked(), kPictures);
}

// A right click held through Analyse's last album request: its menu comes from the event loop once
// Analyse has returned and the controls are free, not from inside the pass or the filter that
// held it, where a command it starts would run nested inside Analyse.
TEST_F(WindowTransfersTest, RightClickHeldDuringTheLastAlbumRequestOpensItsMenuAfterAnalyseHasReturned) {
  // The album page after the last picture lists nothing more: Analyse's last request.
  const std::string lastAlbumRequest = "the album page after the last picture";
  server.handle(LocalPost::kAlbumPath, [this, lastAlbumRequest](const RecordedRequest& request) {
    const std::string startId = request.queryValue("pic_id");
    if (startId != "0") gate.hold(lastAlbumRequest);
    return Reply::text(post.albumPage(startId), "application/json");
  });
  QWindow& window = *ui.window.windowHandle();
  // The click is queued once the request waits at the forum; the answer goes a few passes later,
  // when the click has long been taken from the window system and held.
  constexpr int kPassesHoldingTheClick = 3;
  int passesSinceClick = -1;
  Ticker ticker([&](Ticker& self) {
    if (passesSinceClick < 0 && gate.isHolding(lastAlbumRequest)) {
      windowSystem::click(window, Qt::RightButton, ui.list().viewport()->mapTo(&ui.window, ui.rowPoint(0)));
      passesSinceClick = 0;
    } else if (passesSinceClick >= 0 && ++passesSinceClick == kPassesHoldingTheClick) {
      self.stop();
      gate.letGo(lastAlbumRequest);
    }
  });
  struct MenuShown {
    bool analyseRunning;
    bool controlsFree;
  };
  std::vector<MenuShown> menus;
  bool analyseRunning = true;
  ui.desktop.whenMenuShown = [&] { menus.push_back({analyseRunning, ui.list().isEnabled()}); };

  ui.analyseButton().click();
  analyseRunning = false;
  ASSERT_GE(passesSinceClick, kPassesHoldingTheClick) << "the last album request was never held";
  EXPECT_EQ(ui.window.rowCount(), kPictures);
  for (int pass = 0; pass < 10 && menus.empty(); ++pass) QCoreApplication::processEvents();

  ASSERT_EQ(menus.size(), 1u) << "the held click brought up its menu";
  EXPECT_FALSE(menus[0].analyseRunning) << "the menu came up inside Analyse";
  EXPECT_TRUE(menus[0].controlsFree);
  EXPECT_EQ(post.albumRequestCount(), 2);
}

// ---- The row in flight ----

TEST_F(WindowTransfersTest, RowInFlightIsInViewWhenItsRequestReachesTheForum) {
  ASSERT_NO_FATAL_FAILURE(analyse());
  for (int number = 1; number <= kPictures; ++number) answer(post.picturePath(number), picture(number), true);

  // Every picture's request waits at the forum until the row has been looked at.
  int looked = 0;
  std::vector<int> outOfView;
  Ticker ticker([&](Ticker&) {
    const int number = looked + 1;
    if (number > kPictures || !gate.isHolding(post.picturePath(number))) return;
    if (!inView(number - 1)) outOfView.push_back(number);
    ++looked;
    gate.letGo(post.picturePath(number));
  });
  downloadAll();

  EXPECT_EQ(looked, kPictures);
  EXPECT_EQ(outOfView, std::vector<int>{}) << "rows whose fetch ran out of sight";
  EXPECT_GT(ui.list().verticalScrollBar()->value(), 0) << "the list had to scroll to show the last rows";
  EXPECT_EQ(rowsMarked(), kPictures);
}

struct SlowPicture {
  const char* name;
  Reply reply;
  bool sizeKnown;
};

class FetchOfASlowPictureTest : public WindowTransfersTest, public ::testing::WithParamInterface<SlowPicture> {};

TEST_P(FetchOfASlowPictureTest, StatusCellDrawsTheFetchUntilTheMarkReplacesIt) {
  const SlowPicture& slow = GetParam();
  ASSERT_NO_FATAL_FAILURE(analyse());
  const std::string path = post.picturePath(2);
  answer(path, slow.reply, false);

  // A look at the second row once its request has reached the forum (and, for a known size, once
  // bytes have come), beside the third row's status cell, whose fetch has not begun.
  struct Look {
    QVariant progress;
    Text text;
    bool drawn;
  };
  std::optional<Look> look;
  Ticker ticker([&](Ticker& self) {
    const QVariant progress = progressOf(1);
    if (!requested(path) || (slow.sizeKnown && progress.toInt() <= 0)) return;
    const QImage inFlight = ui.list().viewport()->grab(statusCell(1)).toImage();
    const QImage notBegun = ui.list().viewport()->grab(statusCell(2)).toImage();
    look = Look{progress, ui.window.cellText(1, kStatus), inFlight != notBegun};
    self.stop();
  });
  downloadAll();

  ASSERT_TRUE(look.has_value());
  if (slow.sizeKnown) {
    EXPECT_GT(look->progress.toInt(), 0);
    EXPECT_LT(look->progress.toInt(), 100);
  } else {
    EXPECT_EQ(look->progress, QVariant(PictureListModel::kFetchUnderWay));
  }
  EXPECT_EQ(look->text, "") << "the cell's text waits for the mark";
  EXPECT_TRUE(look->drawn);
  // The forum gave up on the picture's stall (the window of two seconds): the mark replaces the bar.
  EXPECT_EQ(ui.window.cellText(1, kStatus), kFailed);
  EXPECT_FALSE(progressOf(1).isValid());
  EXPECT_EQ(ui.window.cellText(0, kStatus), kSaved);
  EXPECT_EQ(ui.window.cellText(2, kStatus), kSaved);
}

// Headers without a length, then silence.
Reply unframedStall(int number) {
  Reply reply = withEnding(picture(number), Reply::Ending::StallAfterHeaders);
  reply.rawHeaderBlock = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\n";
  return reply;
}

const SlowPicture kSlowPictures[] = {
    {"SizeAnnouncedDrippingIn", withEnding(picture(2), Reply::Ending::Drip), true},
    {"SizeNeverAnnounced", unframedStall(2), false},
};

INSTANTIATE_TEST_SUITE_P(SlowPictures, FetchOfASlowPictureTest, ::testing::ValuesIn(kSlowPictures),
                         [](const ::testing::TestParamInfo<SlowPicture>& info) {
                           return std::string(info.param.name);
                         });

// A second download all over rows the first one marked: the row whose picture is on its way shows
// its fetch, not the first run's mark, which would read as the outcome of this fetch.
TEST_F(WindowTransfersTest, SecondDownloadAllShowsTheFetchInFlightWithoutTheEarlierMark) {
  ASSERT_NO_FATAL_FAILURE(analyse());
  downloadAll();
  ASSERT_EQ(rowsMarked(), kPictures);
  ui.list().scrollToTop();  // the first run left the last rows in view
  // Held before any header: the second row's size stays unknown while the test looks.
  const std::string held = post.picturePath(2);
  answer(held, picture(2), true);
  struct Look {
    QVariant progress;
    Text text;
    QImage inFlight;
    QImage notFetchedYet;  // the third row, its first mark still showing
  };
  std::optional<Look> look;
  Ticker ticker([&](Ticker& self) {
    if (!gate.isHolding(held)) return;
    look = Look{progressOf(1), ui.window.cellText(1, kStatus), aboveTheBar(1), aboveTheBar(2)};
    self.stop();
    gate.letGo(held);
  });
  downloadAll();

  ASSERT_TRUE(look.has_value()) << "the answer was never held";
  EXPECT_EQ(look->progress, QVariant(PictureListModel::kFetchUnderWay));
  EXPECT_EQ(look->text, kSaved) << "the row still holds the first run's mark";
  EXPECT_FALSE(blank(look->notFetchedYet)) << "a mark is drawn where the test looks";
  EXPECT_TRUE(blank(look->inFlight)) << "the first run's mark is drawn under the fetch in flight";
  EXPECT_EQ(rowsMarked(), kPictures);
  EXPECT_EQ(ui.window.cellText(1, kStatus), kSaved);
}

}  // namespace
}  // namespace postpics::testing
