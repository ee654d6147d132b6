// Download all against a real HTTP/2 server over TLS: the pictures go side by side on one
// connection, each saved exact.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actions/download_all.h"
#include "actions/scratch_files.h"
#include "connect_count.h"
#include "expected_texts.h"
#include "numbered_pictures.h"
#include "support/http2_server.h"
#include "support/forum_server.h"
#include "support/status_marks.h"
#include "web/transfer_settings.h"
#include "window/command_context.h"
#include "window/memory_window.h"

namespace postpics::faults {
namespace {

// Checks that download all fetches twelve pictures from an HTTP/2 server over TLS on a single
// connection and saves each one byte for byte. Each picture is first written under a scratch site
// directory that the server serves. Transfer settings are then swapped for ones naming the forum
// server's CA file and restored after the run. Rows point at the pictures' https addresses and are
// downloaded four at a time.
constexpr char kFill = 'b';

// Large enough that the pictures are still coming when the next ones are asked for.
std::string pictureBytes(int number) {
  // 4 header bytes plus 256 KiB of one letter, 'a' + number, so each picture differs: picture 1 is
  // all 'b', picture 12 all 'm'.
  return std::string("\xFF\xD8\xFF\xE1", 4) + std::string(256 * 1024, static_cast<char>('a' + number));
}

TEST(Http2PicturesTest, ThePicturesShareOneConnectionAndEachIsSavedExact) {
  fixtures::ScratchDirectory site;
  std::filesystem::create_directories(site.path() / "pic" / "item");
  constexpr int kRows = 12;
  for (int number = 1; number <= kRows; ++number) {
    // substr(1) drops the leading '/', since appending an absolute path would replace site.path()
    // instead of going below it.
    fixtures::writeFile(site.path() / numberedPicturePath(number, kFill).substr(1), pictureBytes(number));
  }
  testsupport::Http2Server server(site.path());
  const TransferSettings original = transferSettings();
  TransferSettings settings = original;
  settings.extraCaFile = testsupport::ForumServer::caFile();
  setTransferSettingsForTesting(settings);

  MemoryWindow window;
  window.setCaption("h2");
  PostContext post;
  post.pictureTotal = std::to_string(kRows);
  for (int number = 1; number <= kRows; ++number) {
    window.setCellText(window.appendRow(std::to_string(number)), 1,
                       server.httpsUrl(numberedPicturePath(number, kFill)));
  }
  fixtures::ScratchDirectory home;
  FileSystem fileSystem;
  CommandContext context{window, post, "127.0.0.1"};
  const int connectsBefore = connectsTo(server.port());

  downloadAll(context, fileSystem, home.path(), RowChoice::All, DownloadPace{.picturesInFlight = 4});
  setTransferSettingsForTesting(original);

  // Counting from connectsBefore leaves out connections made earlier in the process.
  EXPECT_EQ(connectsTo(server.port()) - connectsBefore, 1) << "the pictures did not share one connection";
  EXPECT_EQ(testsupport::statusMarks(window), std::vector<Text>(kRows, kSaved));
  for (int number = 1; number <= kRows; ++number) {
    // With twelve rows, numbers below 10 get a leading zero: picture 1 is saved as "01_" plus 39
    // 'b's, "1.jpg".
    EXPECT_EQ(fixtures::readFile(home.path() / "h2" / numberedSavedName(number, kFill)), pictureBytes(number)) << number;
  }
}

}  // namespace
}  // namespace postpics::faults
