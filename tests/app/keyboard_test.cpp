// The keys people reach for, given as the window system gives them: Enter in the address box
// analyses, the menu key and Shift+F10 open the list's menu at the selected row with the keyboard
// on its first item, and Ctrl+C copies the selected row's address.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMenu>
#include <QtTest/QTest>

#include <optional>
#include <set>
#include <string>

#include "held_forum_test.h"
#include "qt_printing.h"
#include "ticker.h"
#include "window_system_input.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;

// Far longer than a command on the local forum takes, even on a busy machine.
constexpr int kSettleMilliseconds = 30000;

class KeyboardTest : public HeldForumTest {
 protected:
  KeyboardTest() { EXPECT_TRUE(makeActive(ui.window)); }

  QWindow& window() { return *ui.window.windowHandle(); }
};

TEST_F(KeyboardTest, EnterInTheAddressBoxAnalyses) {
  ui.postAddress().setFocus();
  windowSystem::key(window(), Qt::Key_Return, u"\r"_s);

  EXPECT_TRUE(QTest::qWaitFor([&] { return statusLine() == u"分析完成，共 5 张图片"_s; }, kSettleMilliseconds))
      << statusLine().toStdString();
  EXPECT_EQ(ui.window.rowCount(), kPictures);
  EXPECT_EQ(post.postPageRequestCount(), 1);
  EXPECT_TRUE(controlsFree());
  EXPECT_TRUE(ui.postAddress().hasFocus()) << "the focus is back where the user left it";
}

struct MenuKeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::optional<int> selected;  // the row selected before the key, if any
  int menuRow;                  // the row the menu opens at, selected afterwards
};

class MenuKeyTest : public KeyboardTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeyTest, OpensTheMenuAtTheRowWithTheKeyboardOnItsFirstItem) {
  const MenuKeyCase& menuKey = GetParam();
  analyse();
  ASSERT_EQ(ui.window.rowCount(), kPictures);
  if (menuKey.selected) ui.list().selectRow(*menuKey.selected);
  ui.list().setFocus();
  // The menu shows for real; Return chooses whatever item the keyboard is on.
  ui.desktop.showsMenus = true;
  std::optional<QString> activeInMenu;
  Ticker chooser([&](Ticker& self) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    self.stop();
    activeInMenu = menu->activeAction() ? menu->activeAction()->text() : QString();
    windowSystem::key(*menu->windowHandle(), Qt::Key_Return, u"\r"_s);
  });

  windowSystem::key(window(), menuKey.key, QString(), menuKey.modifiers);
  EXPECT_TRUE(QTest::qWaitFor([&] { return savedPictures().size() == kPictures; }, kSettleMilliseconds));

  ASSERT_EQ(ui.desktop.popups.size(), 1u);
  EXPECT_EQ(ui.desktop.popups[0].activeItem, u"下载全部"_s);
  EXPECT_EQ(activeInMenu, u"下载全部"_s);
  const QRect row = ui.list().visualRect(ui.list().model()->index(menuKey.menuRow, 0));
  EXPECT_EQ(ui.desktop.popups[0].position, ui.onScreen(row.bottomLeft())) << "just under the row";
  EXPECT_EQ(ui.window.selectedRow(), menuKey.menuRow);
  EXPECT_EQ(marks(), std::vector<Text>(kPictures, kSaved)) << "download all ran";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(MenuKeyCase{"ShiftF10WithNoRowSelected", Qt::Key_F10, Qt::ShiftModifier, std::nullopt, 0},
                      MenuKeyCase{"MenuKeyOnTheThirdRow", Qt::Key_Menu, Qt::NoModifier, 2, 2}),
    [](const ::testing::TestParamInfo<MenuKeyCase>& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, CtrlCCopiesTheSelectedRowsAddress) {
  analyse();
  ASSERT_EQ(ui.window.rowCount(), kPictures);
  ui.list().setFocus();
  QClipboard& clipboard = *QGuiApplication::clipboard();
  struct Case {
    const char* what;
    std::optional<int> selected;
    QString copied;
  };
  const Case cases[] = {
      {"the second row selected", 1, QString::fromStdString(post.pictureAddress(2))},
      // The current cell is the second row's still, but nothing is selected: nothing is copied.
      {"no row selected", std::nullopt, u"left alone"_s},
  };
  for (const Case& c : cases) {
    clipboard.setText(u"left alone"_s);
    ui.list().clearSelection();
    if (c.selected) ui.list().selectRow(*c.selected);
    windowSystem::key(window(), Qt::Key_C, u"\x03"_s, Qt::ControlModifier);
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
    EXPECT_EQ(clipboard.text(), c.copied) << c.what;
  }
}

}  // namespace
}  // namespace postpics::testing
