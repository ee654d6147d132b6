// The services the commands use, on the real window: every GBK Text goes in and comes back as
// the same bytes, and reaches Qt (screen, clipboard, browser) as the right characters.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "actions/scratch_files.h"
#include "app/picture_list_model.h"
#include "qt_printing.h"
#include "support/status_marks.h"
#include "window_under_test.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;
using testsupport::kSaved;

constexpr const char* kChineseTitle = "\xB2\xE2\xCA\xD4\xCC\xFB\xD7\xD3";  // "测试帖子"

class WindowServicesTest : public ::testing::Test {
 protected:
  fixtures::ScratchDirectory programDirectory;
  WindowUnderTest ui{"127.0.0.1:1", programDirectory.path()};
  MainWindow& window = ui.window;
};

TEST_F(WindowServicesTest, RowsAreAppendedAndReadBackByteForByte) {
  EXPECT_EQ(window.appendRow("1"), 0);
  EXPECT_EQ(window.appendRow("2"), 1);
  window.setCellText(0, 1, "https://pic.example.com/item/abc.jpg");
  window.setCellText(1, 2, kSaved);
  window.setCellText(1, 1, kChineseTitle);

  EXPECT_EQ(window.rowCount(), 2);
  EXPECT_EQ(window.cellText(0, 0), "1");
  EXPECT_EQ(window.cellText(0, 1), "https://pic.example.com/item/abc.jpg");
  EXPECT_EQ(window.cellText(0, 2), "");
  EXPECT_EQ(window.cellText(1, 1), kChineseTitle);
  EXPECT_EQ(window.cellText(1, 2), kSaved);
  // What the user sees is the same text in Unicode.
  const QAbstractItemModel& shown = *ui.list().model();
  EXPECT_EQ(shown.data(shown.index(1, 2)).toString(), u"√"_s);
  EXPECT_EQ(shown.data(shown.index(1, 1)).toString(), u"测试帖子"_s);
}

TEST_F(WindowServicesTest, CellsThatDoNotExistReadEmptyAndIgnoreWrites) {
  window.appendRow("1");
  window.setCellText(0, 1, "kept");
  struct Case {
    int row;
    int column;
  };
  const Case outside[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 3}, {5, 7}};
  for (const Case& c : outside) {
    window.setCellText(c.row, c.column, "stray");
    EXPECT_EQ(window.cellText(c.row, c.column), "") << c.row << "," << c.column;
  }
  EXPECT_EQ(window.rowCount(), 1);
  EXPECT_EQ(window.cellText(0, 1), "kept");
}

TEST_F(WindowServicesTest, LongCellTextsComeBackWhole) {
  window.appendRow("1");
  const Text longText(100000, 'x');
  window.setCellText(0, 1, longText);
  EXPECT_EQ(window.cellText(0, 1), longText);
}

TEST_F(WindowServicesTest, DeleteAllRowsEmptiesTheListAndItsSelection) {
  for (const char* number : {"1", "2", "3"}) window.appendRow(number);
  ui.click(Qt::LeftButton, ui.rowPoint(1));
  ASSERT_EQ(window.selectedRow(), 1);

  window.deleteAllRows();
  EXPECT_EQ(window.rowCount(), 0);
  EXPECT_EQ(window.selectedRow(), -1);
  EXPECT_EQ(window.appendRow("1"), 0) << "numbering starts again at the top";
}

TEST_F(WindowServicesTest, CaptionTakesGbkAndGivesItBack) {
  struct Case {
    Text caption;
    QString shown;
  };
  const Case cases[] = {
      {kChineseTitle, u"测试帖子"_s},
      {"", u""_s},
      {"Title [*] with marks", u"Title [*] with marks"_s},
  };
  for (const Case& c : cases) {
    window.setCaption(c.caption);
    EXPECT_EQ(window.windowTitle(), c.shown);
    EXPECT_EQ(window.caption(), c.caption);
  }
}

TEST_F(WindowServicesTest, EditTextIsTheWholeTextAsGbk) {
  ui.postAddress().setText(u"  http://forum/p/1?kw=中文  "_s);
  EXPECT_EQ(window.editText(), "  http://forum/p/1?kw=\xD6\xD0\xCE\xC4  ");
  ui.postAddress().clear();
  QTest::keyClicks(&ui.postAddress(), u"abc"_s);
  EXPECT_EQ(window.editText(), "abc");
  // A character GBK lacks (one beyond 16 bits, two UTF-16 units) becomes a single "?".
  ui.postAddress().setText(u"kw=\U0001F600x"_s);
  EXPECT_EQ(window.editText(), "kw=?x");
}

TEST_F(WindowServicesTest, ClipboardHoldsTheTextAsCharacters) {
  window.putOnClipboard(std::string("<title>") + kChineseTitle + "</title>\r\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"<title>测试帖子</title>\r\n"_s);
  window.putOnClipboard("");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u""_s);
}

// Records the order in which controls change their enabled state.
class EnabledChangeLog : public QObject {
 public:
  std::vector<QString> changes;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange) changes.push_back(watched->objectName());
    return false;
  }
};

TEST_F(WindowServicesTest, LockControlsDisablesListEditAndButtonInThisOrder) {
  EnabledChangeLog log;
  QWidget* controls[] = {&ui.list(), &ui.postAddress(), &ui.analyseButton()};
  for (QWidget* control : controls) control->installEventFilter(&log);

  window.lockControls(true);
  for (QWidget* control : controls) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  const std::vector<QString> order = {u"超级列表框1"_s, u"编辑框1"_s, u"按钮1"_s};
  EXPECT_EQ(log.changes, order);

  log.changes.clear();
  window.lockControls(false);
  for (QWidget* control : controls) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_EQ(log.changes, order);
}

TEST_F(WindowServicesTest, PendingEventsRunWithoutWaitingForNewOnes) {
  bool ran = false;
  QTimer::singleShot(0, &window, [&] { ran = true; });
  QTimer distant;
  distant.start(60000);

  QElapsedTimer clock;
  clock.start();
  window.runPendingEvents();
  EXPECT_TRUE(ran) << "what was waiting has run";
  EXPECT_LT(clock.elapsed(), 5000) << "nothing new is waited for";
}

TEST_F(WindowServicesTest, MessageBoxesHaveTheProgramCaptionAndTheIcon) {
  window.messageBox("\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC!", MessageIcon::Error);
  window.messageBox("notice", MessageIcon::Information);
  ASSERT_EQ(ui.desktop.messages.size(), 2u);
  EXPECT_EQ(ui.desktop.messages[0].caption, u"信息："_s);
  EXPECT_EQ(ui.desktop.messages[0].text, u"无法创建文件目录!"_s);
  EXPECT_EQ(ui.desktop.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(ui.desktop.messages[1].caption, u"信息："_s);
  EXPECT_EQ(ui.desktop.messages[1].icon, QMessageBox::Information);
}

TEST_F(WindowServicesTest, BrowserGetsTheGbkBytesPercentEncoded) {
  struct Case {
    const char* what;
    Text address;
    QByteArray handedOver;
  };
  const Case cases[] = {
      {"plain address", "http://127.0.0.1:1/p/2?pid=3#3", "http://127.0.0.1:1/p/2?pid=3#3"},
      {"GBK forum name", "http://h/photo/p?kw=\xD6\xD0\xCE\xC4&flux=1", "http://h/photo/p?kw=%D6%D0%CE%C4&flux=1"},
      {"GBK bytes that also read as UTF-8", "http://h/p?kw=\xC4\xA3", "http://h/p?kw=%C4%A3"},
      {"space", "http://h/p?kw=a b", "http://h/p?kw=a%20b"},
      {"https in capitals", "HTTPS://h/p", "https://h/p"},
  };
  for (const Case& c : cases) window.openInShell(c.address);
  ASSERT_EQ(ui.desktop.openedUrls.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ui.desktop.openedUrls[i].toEncoded(), cases[i].handedOver) << cases[i].what;
  }
}

TEST_F(WindowServicesTest, BrowserGetsNothingButWebAddresses) {
  // What the forum lists could name a local file or another program's scheme.
  for (const Text address : {"0", "file:///etc/passwd", "../../secret", "javascript:alert(1)", "smb://h/share"}) {
    window.openInShell(address);
  }
  EXPECT_TRUE(ui.desktop.openedUrls.empty());
}

TEST_F(WindowServicesTest, ClosingOnlyHidesTheWindowAndIsReported) {
  EXPECT_FALSE(window.windowClosed());
  window.close();
  EXPECT_TRUE(window.windowClosed());
  EXPECT_FALSE(window.isVisible());
  window.lockControls(false);  // a command finishing after the close still finds its window
  EXPECT_EQ(window.rowCount(), 0);
}

// What the window shows of a part of the list (its backing store, as the screen has it) against
// what a full redraw of that part draws now.
bool screenShowsAsItIs(WindowUnderTest& ui, QWidget& part) {
  const QRect area(part.mapTo(&ui.window, QPoint(0, 0)), part.size());
  const QImage onScreen = ui.window.screen()->grabWindow(ui.window.winId()).toImage().copy(area);
  const QImage redrawn = part.grab().toImage();
  return onScreen.convertToFormat(QImage::Format_RGB32) == redrawn.convertToFormat(QImage::Format_RGB32);
}

// The rows, without the scroll bar.
bool screenShowsTheListAsItIs(WindowUnderTest& ui) {
  return screenShowsAsItIs(ui, *ui.list().viewport());
}

// One row as the album listing adds it: the next number, the address, then one event pass.
void appendAsListed(MainWindow& window, const std::string& address) {
  const int row = window.appendRow(std::to_string(window.rowCount() + 1));
  window.setCellText(row, 1, address);
  window.runPendingEvents();
}

TEST_F(WindowServicesTest, ScreenShowsTheRowsAfterEveryEventPass) {
  for (int i = 0; i < 40; ++i) {
    appendAsListed(window, "https://pic.example.com/first/" + std::to_string(i) + ".jpg");
    ASSERT_TRUE(screenShowsTheListAsItIs(ui)) << "after row " << i + 1;
  }

  // A longer listing replaces the rows before the window has had a pass in between.
  window.deleteAllRows();
  for (int i = 0; i < 60; ++i) {
    window.setCellText(window.appendRow(std::to_string(i + 1)), 1, "https://pic.example.com/second/" + std::to_string(i));
  }
  window.runPendingEvents();
  EXPECT_TRUE(screenShowsTheListAsItIs(ui)) << "after the second listing";

  // Scrolled to the end, every new row lands in sight.
  ui.list().scrollToBottom();
  for (int i = 0; i < 5; ++i) {
    appendAsListed(window, "https://pic.example.com/third/" + std::to_string(i) + ".jpg");
    ASSERT_TRUE(screenShowsTheListAsItIs(ui)) << "after row " << window.rowCount() << " at the bottom";
  }
}

TEST_F(WindowServicesTest, ScrollBarReachesTheLastRowOnceTheListingHasEnded) {
  // Far more rows than the list shows, each followed by an event pass as the listing does: most
  // land out of sight, faster than the screen shows frames.
  constexpr int kRows = 500;
  for (int i = 1; i <= kRows; ++i) appendAsListed(window, "https://pic.example.com/" + std::to_string(i) + ".jpg");
  // The command has returned: the window's own event loop runs for a few frames, and once more
  // after them, as a busy machine may end the wait before its last pass.
  QTest::qWait(100);
  QCoreApplication::processEvents();
  PictureListView& list = ui.list();
  QScrollBar& scrollBar = *list.verticalScrollBar();
  const int endShown = scrollBar.maximum();
  EXPECT_TRUE(screenShowsAsItIs(ui, list)) << "the scroll bar on the screen is the one a redraw gives";

  scrollBar.setValue(endShown);
  const QRect lastRow = list.visualRect(list.model()->index(kRows - 1, 1));
  EXPECT_TRUE(list.viewport()->rect().contains(lastRow)) << "dragged to its end, the scroll bar shows the last row";
  list.QTableView::doItemsLayout();
  EXPECT_EQ(endShown, scrollBar.maximum()) << "a full layout of the same rows ends there too";
}

TEST_F(WindowServicesTest, TenThousandRowsWithARepaintAfterEachStayFast) {
  constexpr int kRows = 10000;
  QElapsedTimer clock;
  clock.start();
  for (int i = 1; i <= kRows; ++i) {
    appendAsListed(window, "https://pic.example.com/forum/pic/item/" + std::to_string(i) + ".jpg");
  }
  EXPECT_EQ(window.rowCount(), kRows);
  EXPECT_EQ(window.cellText(kRows - 1, 0), std::to_string(kRows));
  // One row costs well under a millisecond; a list that slowed with its length would take minutes.
  EXPECT_LT(clock.elapsed(), 30000);
}

}  // namespace
}  // namespace postpics::testing
