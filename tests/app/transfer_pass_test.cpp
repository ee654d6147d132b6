// The event passes the window runs while a transfer waits, on the real window without a forum:
// the user's clicks and keys wait for a pass that is not a transfer's, the desktop's close request
// does not.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <string>

#include "actions/scratch_files.h"
#include "qt_printing.h"
#include "window_system_input.h"
#include "window_under_test.h"

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;

// Many more than a short transfer runs.
constexpr int kTransferPasses = 50;

class TransferPassTest : public ::testing::Test {
 protected:
  TransferPassTest() {
    for (int row = 0; row < 3; ++row) ui.window.appendRow(std::to_string(row + 1));
    EXPECT_TRUE(makeActive(ui.window));
    ui.postAddress().setFocus();
    ui.postAddress().setText(u"typed:"_s);
  }

  // A key for the address box, then a click on a row (which takes the focus), as the window
  // system queues them.
  void userInput(int row) {
    QWindow& window = *ui.window.windowHandle();
    windowSystem::key(window, Qt::Key_X, u"x"_s);
    windowSystem::click(window, Qt::LeftButton, ui.list().viewport()->mapTo(&ui.window, ui.rowPoint(row)));
  }

  void transferPasses() {
    for (int pass = 0; pass < kTransferPasses; ++pass) ui.window.runEventsHoldingInput();
  }

  fixtures::ScratchDirectory programDirectory;
  WindowUnderTest ui{"127.0.0.1:1", programDirectory.path()};
};

TEST_F(TransferPassTest, ClicksAndKeysWaitForThePassAfterTheTransfer) {
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> pass;
    int row;  // a row of its own, so two cases' clicks make no double click
  };
  const Case cases[] = {
      {"the command's next pass between rows", [](MainWindow& window) { window.runPendingEvents(); }, 1},
      // No pass between rows came before the command ended.
      {"the event loop once the command is over", [](MainWindow&) { QCoreApplication::processEvents(); }, 2},
  };
  for (const Case& c : cases) {
    ui.list().clearSelection();
    ui.postAddress().setFocus();
    ui.postAddress().setText(u"typed:"_s);
    userInput(c.row);
    transferPasses();
    EXPECT_EQ(ui.window.selectedRow(), -1) << c.name << ": the click waited";
    EXPECT_EQ(ui.postAddress().text(), u"typed:"_s) << c.name << ": the key waited";

    c.pass(ui.window);
    EXPECT_EQ(ui.window.selectedRow(), c.row) << c.name;
    EXPECT_EQ(ui.postAddress().text(), u"typed:x"_s) << c.name << ": the key came before the click";
  }
}

TEST_F(TransferPassTest, CloseRequestIsTakenInTheTransfersOwnPass) {
  windowSystem::closeRequest(*ui.window.windowHandle());
  ui.window.runEventsHoldingInput();
  EXPECT_TRUE(ui.window.windowClosed());
  EXPECT_FALSE(ui.window.isVisible());
}

}  // namespace
}  // namespace postpics::testing
