// Where a run's pictures go: beside the program for a copy in a folder of its own; into the
// user's pictures folder for the installed copy and for a copy whose folder takes no new folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "actions/scratch_files.h"
#include "window/picture_home.h"
#include "disks/tmpfs_mount.h"

namespace postpics::testing {
namespace {

namespace fs = std::filesystem;

// A disk laid out like a system: an install prefix, a user's home with its own bin folder and
// pictures folder, the build tree and a folder a user copied the program into.
class PictureHomeTest : public ::testing::Test {
 protected:
  PictureHomeTest() {
    for (const fs::path& folder : {installedBin(), root() / "usr/local/share", root() / "home/.local/bin",
                                   root() / "build/src/app", root() / "home/tools/postpics", pictures()}) {
      fs::create_directories(folder);
    }
    // As /bin leads to /usr/bin on current systems.
    fs::create_directory_symlink(installedBin(), root() / "bin");
  }

  fs::path root() const { return scratch.path(); }
  fs::path installedBin() const { return root() / "usr/local/bin"; }
  fs::path pictures() const { return root() / "home/Pictures"; }
  fs::path picturesHome() const { return pictures() / "postpics"; }

  fixtures::ScratchDirectory scratch;
};

TEST_F(PictureHomeTest, BesideTheProgramUnlessInstalledOrItsFolderRefusesNewFolders) {
  struct Case {
    const char* where;
    fs::path programDirectory;
    bool folderTakesNewFolders;
    bool savesBesideTheProgram;
  };
  const Case cases[] = {
      {"where it was built", root() / "build/src/app", true, true},
      {"a folder the user copied it into", root() / "home/tools/postpics", true, true},
      {"a bin folder other than the installed one", root() / "home/.local/bin", true, true},
      {"the installed bin folder", installedBin(), true, false},
      {"the installed bin folder with a trailing slash", installedBin() / "", true, false},
      {"the installed bin folder by way of ..", root() / "usr/local/share/../bin", true, false},
      {"the installed bin folder through a link", root() / "bin", true, false},
      {"where it was built, on a disk that refuses new folders", root() / "build/src/app", false, false},
      {"the installed bin folder, refusing new folders too", installedBin(), false, false},
  };
  for (const Case& c : cases) {
    std::vector<fs::path> probed;
    const FolderProbe probe = [&](const fs::path& folder) {
      probed.push_back(folder);
      return c.folderTakesNewFolders;
    };
    const fs::path home = pictureHome(c.programDirectory, installedBin(), pictures(), probe);
    EXPECT_EQ(home, c.savesBesideTheProgram ? c.programDirectory : picturesHome()) << c.where;
    for (const fs::path& folder : probed) EXPECT_EQ(folder, c.programDirectory) << c.where << ": probed elsewhere";
  }
}

TEST_F(PictureHomeTest, TheProbeMakesAFolderAndLeavesNothingBehind) {
  const fs::path program = root() / "build/src/app";
  fixtures::writeFile(program / "postpics", "the program");
  EXPECT_TRUE(takesNewFolders(program));
  EXPECT_EQ(fixtures::entriesBelow(program), std::set<std::string>({"postpics"}));
  EXPECT_FALSE(takesNewFolders(root() / "no such folder"));
  EXPECT_FALSE(takesNewFolders(program / "postpics")) << "a file holds no folders";
}

// Root passes over permission bits; only a read-only disk refuses it, as it refuses everyone.
TEST_F(PictureHomeTest, AProgramOnAReadOnlyDiskSavesIntoThePicturesFolder) {
  const fs::path program = root() / "home/tools/postpics";
  fixtures::TmpfsMount disk(program, 1 << 20);
  if (!disk.mounted()) GTEST_SKIP() << "no read-only disk to try: " << disk.whyNotMounted();
  ASSERT_TRUE(takesNewFolders(program)) << "the disk refuses before it is read-only";
  ASSERT_EQ(pictureHome(program, installedBin(), pictures(), takesNewFolders), program);

  ASSERT_TRUE(disk.makeReadOnly());
  EXPECT_FALSE(takesNewFolders(program));
  EXPECT_EQ(pictureHome(program, installedBin(), pictures(), takesNewFolders), picturesHome());
}

}  // namespace
}  // namespace postpics::testing
