// The status cell of the row whose picture is being fetched, on the real window: what it tells,
// that its text stays the command's, that it ends with the mark, and that it costs the repaint of
// that one cell and no more.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QtTest/QTest>

#include <cstdint>
#include <functional>
#include <string>

#include "actions/scratch_files.h"
#include "app/picture_list_model.h"
#include "support/status_marks.h"
#include "window_under_test.h"

namespace postpics::testing {
namespace {

using testsupport::kSaved;

constexpr int kStatus = 2;
constexpr int kRows = 60;  // far more than the list shows at once
// Far longer than anything the list does on its own takes, even on a busy machine.
constexpr int kSettleMilliseconds = 10000;

// Collects what the list's viewport repaints.
class PaintedRegions : public QObject {
 public:
  // Installed for the object's lifetime, so only repaints after construction count; the tests make
  // it after settle() to leave earlier paints out.
  explicit PaintedRegions(QWidget& viewport) : viewport_(viewport) { viewport_.installEventFilter(this); }
  ~PaintedRegions() override { viewport_.removeEventFilter(this); }

  // Whether every repaint lay within the rectangle.
  bool allWithin(const QRect& rect) const { return all.subtracted(QRegion(rect)).isEmpty(); }

  // Union of every repainted region, in viewport coordinates like statusCell(), so allWithin
  // subtracts the cell and expects nothing left.
  QRegion all;
  // Counts paint events, not areas; updates Qt merges into one event count once, so the tests
  // bound it only from above.
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &viewport_ && event->type() == QEvent::Paint) {
      all += static_cast<QPaintEvent*>(event)->region();
      ++paints;
    }
    // Returns false so the viewport still paints; the filter only watches.
    return false;
  }

 private:
  QWidget& viewport_;
};

class FetchProgressTest : public ::testing::Test {
 protected:
  FetchProgressTest() {
    // Rows are named 1 to 60; settle() lets the list lay them out before any cell is measured or
    // grabbed.
    for (int row = 0; row < kRows; ++row) ui.window.appendRow(std::to_string(row + 1));
    settle();
  }

  // Two passes, so events posted while the first pass runs are handled as well.
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  QVariant progressOf(int row) const {
    // Read through the model the list shows, so the test sees what the view paints from; an
    // invalid QVariant means the row shows no fetch.
    const QAbstractItemModel& shown = *ui.list().model();
    return shown.data(shown.index(row, kStatus), PictureListModel::kFetchProgressRole);
  }

  QVariant waitingOf(int row) const {
    const QAbstractItemModel& shown = *ui.list().model();
    return shown.data(shown.index(row, kStatus), PictureListModel::kFetchWaitingRole);
  }

  QRect statusCell(int row) const { return ui.list().visualRect(ui.list().model()->index(row, kStatus)); }

  QImage pictureOf(int row) const { return ui.list().viewport()->grab(statusCell(row)).toImage(); }

  bool inView(int row) const { return ui.list().viewport()->rect().contains(statusCell(row)); }

  fixtures::ScratchDirectory programDirectory;
  // Declared after programDirectory, so the directory exists before the window is built with its
  // path.
  WindowUnderTest ui{"127.0.0.1:1", programDirectory.path()};
};

TEST_F(FetchProgressTest, StatusCellTellsHowFarTheFetchHasComeWhileItsTextStaysEmpty) {
  struct Case {
    const char* name;
    std::int64_t received;
    std::int64_t expected;
    int shown;
  };
  // A size of -1 or 0 expects kFetchUnderWay instead of a percentage; otherwise the share is
  // truncated and capped at 100: 1000 of 3000 is 33, 5000 of 4000 is 100, and 3,000,000,000 of
  // 4,000,000,000 is 75, past what a 32-bit count holds.
  const Case cases[] = {
      {"size not known yet", 0, -1, PictureListModel::kFetchUnderWay},
      {"size never announced, bytes arriving", 5000, -1, PictureListModel::kFetchUnderWay},
      {"an empty answer announced", 0, 0, PictureListModel::kFetchUnderWay},
      {"nothing of a known size yet", 0, 4000, 0},
      {"a third", 1000, 3000, 33},
      {"all of it", 4000, 4000, 100},
      {"more than announced", 5000, 4000, 100},
      {"a picture past 2 GB", 3'000'000'000LL, 4'000'000'000LL, 75},
  };
  // Row 1 never fetches, so its cell shows the idle status cell that each drawn fetch in row 0
  // must differ from.
  const QImage emptyCell = pictureOf(1);
  for (const Case& c : cases) {
    ui.window.showFetchProgress(0, {c.received, c.expected});
    settle();
    EXPECT_EQ(progressOf(0), QVariant(c.shown)) << c.name;
    EXPECT_FALSE(progressOf(1).isValid()) << c.name << ": only the row in flight shows a fetch";
    EXPECT_FALSE(ui.list().model()->index(0, 1).data(PictureListModel::kFetchProgressRole).isValid()) << c.name;
    EXPECT_EQ(ui.window.cellText(0, kStatus), "") << c.name << ": the cell's text is still the command's";
    EXPECT_NE(pictureOf(0), emptyCell) << c.name << ": the fetch is drawn";
  }
}

TEST_F(FetchProgressTest, WaitForAnotherTryIsDrawnStandingStillWhileTheTextStaysEmpty) {
  struct Case {
    const char* name;
    std::int64_t received;
    std::int64_t expected;
  };
  const Case cases[] = {{"size known", 1000, 3000}, {"size not known", 500, -1}};
  for (const Case& c : cases) {
    ui.window.showFetchProgress(0, {c.received, c.expected});
    settle();
    const QVariant underWay = progressOf(0);
    const QImage underWayPicture = pictureOf(0);
    EXPECT_EQ(waitingOf(0), QVariant(false)) << c.name;

    // The third field marks the fetch as waiting for another try; the byte counts stay as before.
    ui.window.showFetchProgress(0, {c.received, c.expected, true});
    settle();
    EXPECT_EQ(waitingOf(0), QVariant(true)) << c.name;
    EXPECT_FALSE(waitingOf(1).isValid()) << c.name << ": only the row in flight waits";
    EXPECT_EQ(progressOf(0), underWay) << c.name << ": it had come as far as before";
    EXPECT_EQ(ui.window.cellText(0, kStatus), "") << c.name;
    const QImage waitingPicture = pictureOf(0);
    EXPECT_NE(waitingPicture, underWayPicture) << c.name << ": the wait is drawn";
    // 350 ms spans more than three steps of a bar that slides ten steps a second, so any movement
    // would show.
    QTest::qWait(350);
    EXPECT_EQ(pictureOf(0), waitingPicture) << c.name << ": nothing slides while it waits";

    ui.window.showFetchProgress(0, {c.received, c.expected});
    settle();
    EXPECT_EQ(waitingOf(0), QVariant(false)) << c.name << ": the next try is under way";
  }
  // Row 0 is under way again after the loop; the mark removes the waiting role along with the
  // fetch.
  ui.window.setCellText(0, kStatus, kSaved);
  EXPECT_FALSE(waitingOf(0).isValid()) << "the mark ends the wait with the fetch";
}

TEST_F(FetchProgressTest, ProgressEndsWithTheMarkTheRowsDeletionOrTheNextRow) {
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> end;
  };
  const Case cases[] = {
      {"its mark is written", [](MainWindow& window) { window.setCellText(3, kStatus, kSaved); }},
      {"the next row's fetch starts", [](MainWindow& window) { window.showFetchProgress(4, {0, -1}); }},
      {"the rows are deleted", [](MainWindow& window) { window.deleteAllRows(); }},
  };
  for (const Case& c : cases) {
    ui.window.showFetchProgress(3, {10, 20});
    // 10 of 20 is 50; ASSERT stops when the fetch never showed, since its ending would then prove
    // nothing.
    ASSERT_EQ(progressOf(3), QVariant(50)) << c.name;
    c.end(ui.window);
    EXPECT_FALSE(progressOf(3).isValid()) << c.name;
    if (ui.window.rowCount() == 0) break;
  }
  // Rows listed afresh show no fetch of the earlier ones.
  ui.window.appendRow("1");
  ui.window.appendRow("2");
  ui.window.appendRow("3");
  ui.window.appendRow("4");
  EXPECT_FALSE(progressOf(3).isValid());
}

TEST_F(FetchProgressTest, MarkOfAnotherRowLeavesTheFetchShowing) {
  // A mark on row 2 and text in column 1 of row 3 must both leave row 3 at 50.
  ui.window.showFetchProgress(3, {10, 20});
  ui.window.setCellText(2, kStatus, kSaved);
  ui.window.setCellText(3, 1, "an address");
  EXPECT_EQ(progressOf(3), QVariant(50));
}

TEST_F(FetchProgressTest, RowOutOfSightComesIntoViewWhenItsFetchStarts) {
  ASSERT_FALSE(inView(kRows - 1));
  // Last, first, then middle makes the list scroll down, up and back down.
  for (const int row : {kRows - 1, 0, kRows / 2}) {
    ui.window.showFetchProgress(row, {0, -1});
    EXPECT_TRUE(inView(row)) << row;
  }
  // Between rows the user may scroll elsewhere; more progress of the same row leaves that alone.
  ui.list().verticalScrollBar()->setValue(0);
  ui.window.showFetchProgress(kRows / 2, {10, 100});
  EXPECT_EQ(ui.list().verticalScrollBar()->value(), 0);
}

TEST_F(FetchProgressTest, ProgressRepaintsItsOneCellOnlyWhenWhatItShowsChanges) {
  // Settled before the recorder exists, so the loop's first call, also 0 of 1000, changes nothing.
  ui.window.showFetchProgress(5, {0, 1000});
  settle();
  PaintedRegions painted(*ui.list().viewport());
  // 201 calls; 5 of 1000 is still 0% and 10 is 1%, so each percentage from 1 to 100 first appears
  // once, 100 changes.
  for (std::int64_t received = 0; received <= 1000; received += 5) {
    ui.window.showFetchProgress(5, {received, 1000});
    settle();
  }
  EXPECT_TRUE(painted.allWithin(statusCell(5))) << "nothing but the cell was repainted";
  // 201 calls, but the percentage changed only 100 times.
  EXPECT_GT(painted.paints, 0);
  EXPECT_LE(painted.paints, 100);

  const int paintsBefore = painted.paints;
  // All twenty repeat 1000 of 1000, the 100% already drawn.
  for (int call = 0; call < 20; ++call) ui.window.showFetchProgress(5, {1000, 1000});
  settle();
  EXPECT_EQ(painted.paints, paintsBefore) << "the same progress again repaints nothing";
}

TEST_F(FetchProgressTest, SlidingBarOfAnUnknownSizeRepaintsOnlyItsCellAndStopsWithTheMark) {
  // A size of -1 draws a bar that slides by itself.
  ui.window.showFetchProgress(5, {0, -1});
  settle();
  PaintedRegions painted(*ui.list().viewport());
  QImage before = pictureOf(5);
  // Ten steps a second; a busy machine may take far longer for two.
  EXPECT_TRUE(QTest::qWaitFor([&] { return painted.paints >= 2; }, kSettleMilliseconds))
      << "the bar moves while nothing arrives";
  EXPECT_TRUE(painted.allWithin(statusCell(5)));
  EXPECT_NE(pictureOf(5), before);

  ui.window.setCellText(5, kStatus, kSaved);
  settle();
  // Taken once the mark is handled; a later paint would mean the bar still slides.
  const int paintsAfterMark = painted.paints;
  QTest::qWait(350);
  EXPECT_EQ(painted.paints, paintsAfterMark) << "the mark ends the sliding";
}

}  // namespace
}  // namespace postpics::testing
