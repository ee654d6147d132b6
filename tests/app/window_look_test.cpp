// What the user sees of the main window before touching anything: caption, frame, controls,
// columns, the sample address, the hidden menu, and the usage message at start.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include "actions/scratch_files.h"
#include "app/picture_list_model.h"
#include "config/build_config.h"
#include "qt_printing.h"
#include "window_under_test.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;

// Each test gets a fresh window whose host only shapes the sample post address, and an empty
// scratch directory as the program directory; the test expects one usage message only once start()
// is called.
class WindowLookTest : public ::testing::Test {
 protected:
  fixtures::ScratchDirectory programDirectory;
  WindowUnderTest ui{"forum.example.com:8080", programDirectory.path()};
};

TEST_F(WindowLookTest, CaptionNamesTheFeedbackAddress) {
  // windowTitle() is the Unicode text, while caption() must give back the same caption as GBK
  // bytes, the feedback address appended unchanged in both.
  EXPECT_EQ(ui.window.windowTitle(), u"Quorlim_邮件反馈:"_s + QString::fromUtf8(config::kFeedbackEmail));
  EXPECT_EQ(ui.window.caption(), "Quorlim_\xD3\xCA\xBC\xFE\xB7\xB4\xC0\xA1:" + std::string(config::kFeedbackEmail));
}

TEST_F(WindowLookTest, FixedFrameWithCloseButtonOnly) {
  // 678 × 420 is the outer size with the frame. Equal minimum and maximum sizes are what fix the
  // window's size.
  EXPECT_EQ(ui.window.frameGeometry().size(), QSize(678, 420));
  EXPECT_EQ(ui.window.minimumSize(), ui.window.maximumSize()) << "the user cannot resize the window";
  const Qt::WindowFlags flags = ui.window.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(ui.window.parentWidget(), nullptr) << "no owner window";
}

TEST_F(WindowLookTest, ControlsSitAtTheirPlaces) {
  struct Case {
    const char16_t* name;
    QRect geometry;
  };
  // Geometries are in the window's client coordinates; the object names are the ones the window
  // gives its controls.
  const Case cases[] = {
      {u"超级列表框1", QRect(10, 8, 656, 328)},
      {u"标签1", QRect(15, 344, 40, 24)},
      {u"编辑框1", QRect(60, 344, 530, 24)},
      {u"按钮1", QRect(603, 344, 60, 25)},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf16(c.name);
    const auto* control = ui.window.findChild<QWidget*>(name);
    // ASSERT ends the test at the first missing control, since its geometry could not be read from
    // a null pointer.
    ASSERT_NE(control, nullptr) << name.toStdString();
    EXPECT_EQ(control->geometry(), c.geometry) << name.toStdString();
    EXPECT_TRUE(control->isVisible()) << name.toStdString();
    EXPECT_TRUE(control->isEnabled()) << name.toStdString();
  }
}

TEST_F(WindowLookTest, ControlTextsAndTheSamplePost) {
  EXPECT_EQ(ui.window.findChild<QLabel*>(QStringLiteral(u"标签1"))->text(), u"帖子:"_s);
  EXPECT_EQ(ui.analyseButton().text(), u"分析"_s);
  // The sample address is built from the host passed to the fixture, so "forum.example.com:8080"
  // must appear here as given above.
  EXPECT_EQ(ui.postAddress().text(), u"http://forum.example.com:8080/p/2871040802?pid=46098845483#46098845483"_s);
  // editText() hands the same address back as bytes; being all ASCII, it matches the Unicode text
  // byte for byte.
  EXPECT_EQ(ui.window.editText(), "http://forum.example.com:8080/p/2871040802?pid=46098845483#46098845483");
}

TEST_F(WindowLookTest, ListIsAnEmptyReportOfThreeColumns) {
  PictureListView& list = ui.list();
  const QString titles[] = {u"id"_s, u"图片地址"_s, u"状态"_s};
  // The three widths add up to 630, which fits the list's width of 656 set in the geometry test.
  const int widths[] = {50, 530, 50};
  ASSERT_EQ(list.model()->columnCount(), 3);
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
    EXPECT_EQ(list.horizontalHeader()->sectionSize(column), widths[column]) << column;
    // Alignment comes from the model's header data, not from the header view, so the model must
    // supply TextAlignmentRole for every column.
    const auto alignment = list.model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(alignment.testFlag(Qt::AlignLeft)) << column;
  }
  EXPECT_TRUE(list.horizontalHeader()->isVisible());
  EXPECT_FALSE(list.verticalHeader()->isVisible());
  EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list.showGrid());
  EXPECT_FALSE(list.isSortingEnabled());
  EXPECT_FALSE(list.horizontalHeader()->sectionsClickable()) << "a click on a title sorts nothing";
  EXPECT_EQ(ui.window.rowCount(), 0);
  // -1 is what selectedRow() reports when no row is selected.
  EXPECT_EQ(ui.window.selectedRow(), -1);
}

TEST_F(WindowLookTest, ListMenuHoldsItsThreeItemsAndStaysHidden) {
  // The menu exists as a child of the window from the start, found by its object name, even though
  // it is never shown here.
  const auto* menu = ui.window.findChild<QMenu*>(QStringLiteral(u"菜单1"));
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->isVisible());
  QStringList items;
  for (const QAction* item : menu->actions()) {
    items << item->text();
    EXPECT_TRUE(item->isVisible() && item->isEnabled());
    EXPECT_FALSE(item->isCheckable());
    EXPECT_TRUE(item->shortcut().isEmpty());
  }
  // QStringList equality also checks the order of the items as the menu lists them.
  EXPECT_EQ(items, QStringList({u"下载全部"_s, u"预览图片"_s, u"下载未完成的"_s}));
}

TEST_F(WindowLookTest, StartShowsTheUsageMessageOnceInTheMiddleOfTheScreen) {
  // Hidden first, so that start() itself must show the window and place it.
  ui.window.hide();
  ui.window.start();

  EXPECT_TRUE(ui.window.isVisible());
  // The frame, not just the client area, is centred in the screen's available area.
  EXPECT_EQ(ui.window.frameGeometry().center(), ui.window.screen()->availableGeometry().center());
  ASSERT_EQ(ui.desktop.messages.size(), 1u);
  const RecordingDesktop::Message& usage = ui.desktop.messages.front();
  EXPECT_EQ(usage.caption, u"信息："_s);
  EXPECT_EQ(usage.icon, QMessageBox::Information);
  // The usage text's lines are separated by "\r\n", which must come through unchanged.
  EXPECT_EQ(usage.text,
            u"使用方法:\r\n1、在下方编辑框输入帖子地址点击分析按钮;\r\n2、然后在列表框中选择表项点击鼠标右键;\r\n"
            u"3、选择操作方式“下载全部 or 预览图片”"_s);
}

}  // namespace
}  // namespace postpics::testing
