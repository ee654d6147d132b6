// Where a run's pictures go: beside the program for a copy in a folder of its own; into the
// user's pictures folder for the installed copy, told apart by the launcher in its prefix, and for
// a copy whose folder takes no new folders; never a relative folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actions/scratch_files.h"
#include "window/picture_home.h"
#include "window/window_texts.h"
#include "disks/tmpfs_mount.h"

namespace postpics::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppId = "org.example.Pictures";

// A disk laid out like a system: prefixes with and without the launcher, a user's home with its
// own bin folder, the build tree and a folder a user copied the program into.
class PictureHomeTest : public ::testing::Test {
 protected:
  PictureHomeTest() {
    for (const fs::path& folder :
         {root() / "usr/bin", root() / "usr/share/applications", root() / "home/.local/bin",
          root() / "home/.local/share/applications", root() / "opt/other/bin", root() / "opt/other/share/applications",
          root() / "build/src/app", root() / "home/tools/postpics", pictures()}) {
      fs::create_directories(folder);
    }
    for (const char* prefix : {"usr", "home/.local"}) {
      const fs::path launcher = root() / prefix / "share/applications" / (std::string(kAppId) + ".desktop");
      fixtures::writeFile(launcher, "[Desktop Entry]");
    }
    // Another program's launcher says nothing about this one.
    fixtures::writeFile(root() / "opt/other/share/applications/org.example.Other.desktop", "[Desktop Entry]");
    // A folder of the launcher's name is no launcher.
    fs::create_directories(root() / "build/src/share/applications" / (std::string(kAppId) + ".desktop"));
    // As /bin leads to /usr/bin on current systems.
    fs::create_directory_symlink(root() / "usr/bin", root() / "bin");
  }

  fs::path root() const { return scratch.path(); }
  fs::path pictures() const { return root() / "home/Pictures"; }

  fixtures::ScratchDirectory scratch;
};

TEST_F(PictureHomeTest, InstalledWhenItsPrefixHoldsItsLauncher) {
  struct Case {
    const char* where;
    fs::path programDirectory;
    bool installed;
  };
  const Case cases[] = {
      {"the system's bin folder", root() / "usr/bin", true},
      {"a user's own prefix", root() / "home/.local/bin", true},
      {"the system's bin folder through a link", root() / "bin", true},
      {"with a trailing slash", root() / "usr/bin" / "", true},
      {"where it was built", root() / "build/src/app", false},
      {"a prefix with another program's launcher", root() / "opt/other/bin", false},
      {"a folder the user copied it into", root() / "home/tools/postpics", false},
      {"a folder that does not exist", root() / "nowhere/bin", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isInstalled(c.programDirectory, kAppId), c.installed) << c.where;
  EXPECT_FALSE(isInstalled(root() / "usr/bin", "org.example.Other")) << "another id";
}

TEST(PicturesFolderTest, TheDesktopsAbsoluteAnswerElsePicturesInAnAbsoluteHome) {
  struct Case {
    const char* what;
    const char* desktopAnswer;
    const char* home;
    std::optional<fs::path> folder;
  };
  const Case cases[] = {
      {"the desktop's answer", "/home/li/图片", "/home/li", fs::path("/home/li/图片")},
      {"an answer outside the home", "/data/pictures", "/home/li", fs::path("/data/pictures")},
      {"an answer spelled untidily", "/home/li//图片/./", "/home/li", fs::path("/home/li/图片/")},
      {"no answer", "", "/home/li", fs::path("/home/li/Pictures")},
      {"a relative answer", "pictures", "/home/li", fs::path("/home/li/Pictures")},
      {"an empty answer in quotes, as Qt reads XDG_PICTURES_DIR=\"\"", "\"\"", "/home/li",
       fs::path("/home/li/Pictures")},
      {"a home with a trailing slash", "", "/home/li/", fs::path("/home/li/Pictures")},
      {"no home: the answer was made up", "//Pictures", "", std::nullopt},
      {"a relative home", "li/Pictures", "li", std::nullopt},
      {"a relative home with an absolute answer", "/home/li/Pictures", "li", std::nullopt},
      {"neither", "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<fs::path> folder = picturesFolder(c.desktopAnswer, c.home);
    EXPECT_EQ(folder, c.folder) << c.what;
    if (folder) {
      EXPECT_TRUE(folder->is_absolute()) << c.what;
    }
  }
}

TEST_F(PictureHomeTest, BesideTheProgramUnlessInstalledOrItsFolderRefusesNewFolders) {
  using Notice = PictureHome::Notice;
  struct Case {
    const char* where;
    bool installed;
    bool folderTakesNewFolders;
    bool picturesFolderKnown;
    bool savesBesideTheProgram;
    Notice notice;
  };
  const Case cases[] = {
      {"a copy in a folder of its own", false, true, true, true, Notice::None},
      {"a copy in a folder of its own, no pictures folder", false, true, false, true, Notice::None},
      {"installed", true, true, true, false, Notice::None},
      {"installed, on a read-only disk", true, false, true, false, Notice::None},
      {"installed in a user's own prefix, no pictures folder", true, true, false, true, Notice::SavesBesideTheProgram},
      {"installed in the system's bin folder, no pictures folder", true, false, false, true, Notice::CannotSave},
      {"a copy on a disk that refuses new folders", false, false, true, false, Notice::None},
      {"a copy on a disk that refuses new folders, no pictures folder", false, false, false, true, Notice::CannotSave},
  };
  const fs::path program = root() / "home/tools/postpics";
  for (const Case& c : cases) {
    std::vector<fs::path> probed;
    const FolderProbe probe = [&](const fs::path& folder) {
      probed.push_back(folder);
      return c.folderTakesNewFolders;
    };
    const std::optional<fs::path> known = c.picturesFolderKnown ? std::optional(pictures()) : std::nullopt;
    const PictureHome home = pictureHome(program, c.installed, known, probe);
    EXPECT_EQ(home.folder, c.savesBesideTheProgram ? program : pictures() / "postpics") << c.where;
    EXPECT_EQ(home.notice, c.notice) << c.where;
    EXPECT_LE(probed.size(), 1u) << c.where << ": probed once at the most";
    for (const fs::path& folder : probed) EXPECT_EQ(folder, program) << c.where << ": probed elsewhere";
  }
}

// What the user reads: the folder the pictures go into, or that they cannot be saved at all.
TEST(PictureHomeNoticeTest, NamesTheFolderOrSaysThereIsNone) {
  const fs::path folder = "/opt/\xE5\x9B\xBE\xE7\x89\x87/bin";  // "/opt/图片/bin" on disk, in UTF-8
  const Text folderInGbk = "/opt/\xCD\xBC\xC6\xAC/bin";
  EXPECT_EQ(pictureHomeNotice({folder, PictureHome::Notice::None}), "");
  EXPECT_EQ(pictureHomeNotice({folder, PictureHome::Notice::SavesBesideTheProgram}),
            Text(kNoPicturesFolderText) + folderInGbk);
  EXPECT_EQ(pictureHomeNotice({folder, PictureHome::Notice::CannotSave}), kNoFolderToSaveInText);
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
  ASSERT_EQ(pictureHome(program, false, pictures(), takesNewFolders).folder, program);

  ASSERT_TRUE(disk.makeReadOnly());
  EXPECT_FALSE(takesNewFolders(program));
  EXPECT_EQ(pictureHome(program, false, pictures(), takesNewFolders).folder, pictures() / "postpics");
}

}  // namespace
}  // namespace postpics::testing
