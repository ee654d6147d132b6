// The real program on a virtual X display: it starts, draws its window and the usage message,
// and keeps running until it is ended.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSet>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(StartupSmokeTest, ProgramShowsItsWindowAndTheUsageMessage) {
  std::filesystem::remove(POSTPICS_SCREENSHOT);
  const std::string command =
      std::string("timeout 120 '") + POSTPICS_SCREENSHOT_SCRIPT + "' '" + POSTPICS_PROGRAM + "' '" + POSTPICS_SCREENSHOT + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << "the program was gone before the screenshot: " << command;

  const QImage screen(QString::fromUtf8(POSTPICS_SCREENSHOT));
  ASSERT_FALSE(screen.isNull()) << "no screenshot at " << POSTPICS_SCREENSHOT;
  QSet<QRgb> colours;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) colours.insert(screen.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 64) << "the screen is nearly blank; kept at " << POSTPICS_SCREENSHOT;
  // The window is centred: its middle is no longer the bare screen of the corner.
  EXPECT_NE(screen.pixel(screen.width() / 2, screen.height() / 2), screen.pixel(0, 0));
}

}  // namespace
