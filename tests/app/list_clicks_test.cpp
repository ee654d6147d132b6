// The mouse on the picture list: which clicks bring up the menu, which run a command, and that
// a locked list takes none of them.
#include <gtest/gtest.h>

#include <string>

#include "actions/scratch_files.h"
#include "qt_printing.h"
#include "window_under_test.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;

// Compared whole with the popup's items, so their order is checked too.
const QStringList kMenuItems = {u"下载全部"_s, u"预览图片"_s, u"下载未完成的"_s};
// A menu the mouse brings up appears at the cursor's screen point moved by this much.
const QPoint kMenuOffset(3, 3);

// An address as the album listing stores it: 39 bytes ending in "/item/", a 40-byte id, ".jpg".
std::string listedAddress(char idCharacter) {
  return "https://127.0.0.1:1/forum/w58/pic/item/" + std::string(40, idCharacter) + ".jpg";
}

class ListClicksTest : public ::testing::Test {
 protected:
  ListClicksTest() {
    // Rows 1 to 3 get the ids a, b and c in column 1, the address column.
    for (const char id : {'a', 'b', 'c'}) {
      const int row = ui.window.appendRow(std::to_string(ui.window.rowCount() + 1));
      ui.window.setCellText(row, 1, listedAddress(id));
    }
  }

  fixtures::ScratchDirectory programDirectory;
  WindowUnderTest ui{"127.0.0.1:1", programDirectory.path()};
};

TEST_F(ListClicksTest, AddressesAreTheFormTheActionsExpect) {
  // 39 + 40 + 4 = 83 bytes, with "/item/" at bytes 33 to 38.
  EXPECT_EQ(listedAddress('a').size(), 83u);
  EXPECT_EQ(listedAddress('a').substr(33, 6), "/item/");
}

TEST_F(ListClicksTest, RightClickOnARowSelectsItAndOffersTheMenuBesideTheCursor) {
  const QPoint point = ui.rowPoint(1);
  ui.click(Qt::RightButton, point);

  EXPECT_EQ(ui.window.selectedRow(), 1);
  ASSERT_EQ(ui.desktop.popups.size(), 1u);
  EXPECT_EQ(ui.desktop.popups[0].items, kMenuItems);
  EXPECT_EQ(ui.desktop.popups[0].position, ui.onScreen(point) + kMenuOffset);
}

TEST_F(ListClicksTest, RightClickBelowTheRowsOffersTheMenuWithNoRowSelected) {
  ui.click(Qt::LeftButton, ui.rowPoint(0));
  ASSERT_EQ(ui.window.selectedRow(), 0);
  ui.desktop.menuChoice = u"预览图片"_s;

  ui.click(Qt::RightButton, ui.belowRows());

  ASSERT_EQ(ui.desktop.popups.size(), 1u);
  EXPECT_EQ(ui.desktop.popups[0].position, ui.onScreen(ui.belowRows()) + kMenuOffset);
  // The right click below the rows clears the selection the left click made, so the chosen preview
  // has no row to open.
  EXPECT_EQ(ui.window.selectedRow(), -1);
  EXPECT_TRUE(ui.desktop.openedUrls.empty()) << "a preview without a selected row opens nothing";
}

TEST_F(ListClicksTest, RightClickOnAnEmptyListStillOffersTheMenu) {
  ui.window.deleteAllRows();
  ui.click(Qt::RightButton, ui.belowRows());
  ASSERT_EQ(ui.desktop.popups.size(), 1u);
  EXPECT_EQ(ui.desktop.popups[0].items, kMenuItems);
}

TEST_F(ListClicksTest, DismissedMenuAndLeftClickRunNothing) {
  ui.click(Qt::LeftButton, ui.rowPoint(2));
  ui.click(Qt::RightButton, ui.rowPoint(2));  // menuChoice is empty: the menu is dismissed

  EXPECT_EQ(ui.desktop.popups.size(), 1u) << "only the right click brings up the menu";
  EXPECT_TRUE(ui.desktop.openedUrls.empty());
  EXPECT_TRUE(ui.desktop.messages.empty());
  // Column 2 is the status column; empty means no download marked the row.
  EXPECT_EQ(ui.window.cellText(2, 2), "") << "nothing was downloaded";
}

TEST_F(ListClicksTest, PreviewOpensThePhotoPageOfTheSelectedRow) {
  ui.post.forumName = "\xD6\xD0\xCE\xC4";  // "中文"
  ui.post.threadId = "2871040802";
  ui.desktop.menuChoice = u"预览图片"_s;

  ui.click(Qt::RightButton, ui.rowPoint(1));

  ASSERT_EQ(ui.desktop.openedUrls.size(), 1u);
  // pic_id is the 40 'b's of row 1's address, and kw is the forum name's bytes percent-encoded as
  // they are.
  EXPECT_EQ(ui.desktop.openedUrls[0].toEncoded(),
            "http://127.0.0.1:1/photo/p?kw=%D6%D0%CE%C4&flux=1&tid=2871040802&pic_id=" + QByteArray(40, 'b') +
                "&pn=1&fp=2&see_lz=0");
}

TEST_F(ListClicksTest, DoubleClickOpensTheRowsAddress) {
  ui.doubleClick(ui.rowPoint(2));
  ASSERT_EQ(ui.desktop.openedUrls.size(), 1u);
  // The listed address is opened unchanged, and no menu comes up.
  EXPECT_EQ(ui.desktop.openedUrls[0].toEncoded(), QByteArray::fromStdString(listedAddress('c')));
  EXPECT_TRUE(ui.desktop.popups.empty());
}

TEST_F(ListClicksTest, DoubleClickBelowTheRowsOpensNothing) {
  ui.click(Qt::LeftButton, ui.rowPoint(0));
  ui.doubleClick(ui.belowRows());
  EXPECT_TRUE(ui.desktop.openedUrls.empty());
}

TEST_F(ListClicksTest, LockedListTakesNoRightOrDoubleClick) {
  ui.window.lockControls(true);
  ui.desktop.menuChoice = u"预览图片"_s;
  ui.click(Qt::RightButton, ui.rowPoint(0));
  ui.doubleClick(ui.rowPoint(1));
  EXPECT_TRUE(ui.desktop.popups.empty());
  EXPECT_TRUE(ui.desktop.openedUrls.empty());

  ui.window.lockControls(false);
  ui.click(Qt::RightButton, ui.rowPoint(0));
  // menuChoice is still the preview, so this right click on row 0 opens one photo page.
  EXPECT_EQ(ui.desktop.popups.size(), 1u) << "unlocked, the list takes the click again";
  EXPECT_EQ(ui.desktop.openedUrls.size(), 1u);
}

TEST_F(ListClicksTest, DownloadAllFromTheMenuRunsAndUnlocksTheControls) {
  // Before any analysis the caption is the program's own, whose colon no folder name may hold.
  ui.window.deleteAllRows();
  ui.desktop.menuChoice = u"下载全部"_s;

  ui.click(Qt::RightButton, ui.belowRows());

  ASSERT_EQ(ui.desktop.messages.size(), 1u);
  // Creating the folder fails on that caption, and the command still gives the controls back
  // afterwards.
  EXPECT_EQ(ui.desktop.messages[0].text, u"无法创建文件目录!"_s);
  EXPECT_EQ(ui.desktop.messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(ui.list().isEnabled() && ui.postAddress().isEnabled() && ui.analyseButton().isEnabled());
}

}  // namespace
}  // namespace postpics::testing
