// A copy of the program killed while a picture arrives, as a crash or a shutdown ends it: nothing of
// the picture may last in the folder, once the next download all has run at the latest.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "actions/download_all.h"
#include "download_all_child.h"
#include "failing_file_system.h"
#include "scratch_files.h"
#include "spawned_child.h"
#include "support/forum_server.h"
#include "window/memory_window.h"

namespace postpics {
namespace {

using namespace fixtures;
using testsupport::Reply;

// A picture that takes minutes to arrive: the child is surely killed in the middle of it. Its
// first bytes are a JPEG's, so they go to the file as soon as they have come.
Reply drippingPicture() {
  Reply reply = Reply::text("\xFF\xD8\xFF" + std::string(1000, 'p'), "image/jpeg");
  reply.ending = Reply::Ending::Drip;
  return reply;
}

struct KillCase {
  const char* name;
  const char* temporaries;  // the child's third argument
  std::size_t leftAfterKill;  // files in the folder before the next download all
};
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledDownloadTest : public ::testing::TestWithParam<KillCase> {
 protected:
  // Download all as the next start of the program runs it, on a list still empty.
  void nextDownloadAll() {
    MemoryWindow window;
    window.setCaption(kKilledPostCaption);
    PostContext post;
    CommandContext context{window, post, forum.host()};
    FileSystem fileSystem;
    downloadAll(context, fileSystem, root.path());
  }

  ScratchDirectory root;
  std::filesystem::path folder = root.path() / kKilledPostCaption;
  testsupport::ForumServer forum;
};

TEST_P(KilledDownloadTest, LeavesNoFileOnceTheNextDownloadAllHasRun) {
  if (!offersUnnamedFiles(root.path()) && GetParam().leftAfterKill == 0) {
    GTEST_SKIP() << "the scratch folder's file system offers no files without a name";
  }
  const std::string path = "/forum/item/" + std::string(40, 'k') + ".jpg";
  forum.handle(path, [](const auto&) { return drippingPicture(); });
  Child child({DOWNLOAD_ALL_CHILD, forum.httpUrl(path), root.path().string(), GetParam().temporaries});
  ASSERT_TRUE(child.started());

  const std::filesystem::path inProgress = pictureInProgress(child, folder);
  ASSERT_FALSE(inProgress.empty()) << "the child never began to save the picture";
  EXPECT_EQ(entriesBelow(folder).size(), GetParam().leftAfterKill) << "while the picture arrives";
  nextDownloadAll();
  EXPECT_EQ(entriesBelow(folder).size(), GetParam().leftAfterKill) << "a running copy's file is kept";
  child.kill();

  EXPECT_EQ(entriesBelow(folder).size(), GetParam().leftAfterKill) << "once killed";
  nextDownloadAll();
  EXPECT_TRUE(entriesBelow(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Temporaries, KilledDownloadTest,
                         ::testing::Values(KillCase{"WithoutAName", kUnnamedTemporaries, 0},
                                           KillCase{"UnderAHiddenName", kNamedTemporaries, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postpics
