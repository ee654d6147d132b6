#include "actions/file_system.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "failing_file_system.h"
#include "scratch_files.h"

namespace postpics {
namespace {

using namespace fixtures;

const std::string kEarlierPicture("\x89PNG\r\n\x1A\n\0earlier", 16);
const std::string kNewPicture("\xFF\xD8\xFF\xE0\0new picture\xFF\xD9", 18);

class FileSystemTest : public ::testing::Test {
 protected:
  ScratchDirectory folder;
  std::filesystem::path target = folder.path() / "01_picture.jpg";
};

TEST_F(FileSystemTest, ReplacesAnEarlierFileWithTheWholeBody) {
  writeFile(target, kEarlierPicture);
  FileSystem fileSystem;

  EXPECT_TRUE(fileSystem.writeFileAtomically(target, kNewPicture));

  EXPECT_EQ(readFile(target), kNewPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

TEST_F(FileSystemTest, EmptyBodyGivesAnEmptyFile) {
  writeFile(target, kEarlierPicture);
  FileSystem fileSystem;

  EXPECT_TRUE(fileSystem.writeFileAtomically(target, ""));

  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(readFile(target), "");
}

TEST_F(FileSystemTest, MissingFolderFailsAndCreatesNothing) {
  FileSystem fileSystem;

  EXPECT_FALSE(fileSystem.writeFileAtomically(folder.path() / "missing" / "01_picture.jpg", kNewPicture));

  EXPECT_TRUE(entriesBelow(folder.path()).empty());
}

struct FailingStepCase {
  const char* name;
  FailingFileSystem::Step step;
};

// Failures name the case, not its bytes.
void PrintTo(const FailingStepCase& c, std::ostream* out) { *out << c.name; }

class FailedReplaceTest : public FileSystemTest, public ::testing::WithParamInterface<FailingStepCase> {};

TEST_P(FailedReplaceTest, KeepsTheEarlierFileAndLeavesNoTemporaryBehind) {
  writeFile(target, kEarlierPicture);
  FailingFileSystem fileSystem(GetParam().step);

  EXPECT_FALSE(fileSystem.writeFileAtomically(target, kNewPicture));

  EXPECT_EQ(readFile(target), kEarlierPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

// Every step of a save that replaces an earlier file, the flush to disk included.
INSTANTIATE_TEST_SUITE_P(EachStep, FailedReplaceTest,
                         ::testing::Values(FailingStepCase{"CreateTemporary", FailingFileSystem::Step::CreateTemporary},
                                           FailingStepCase{"Write", FailingFileSystem::Step::Write},
                                           FailingStepCase{"Flush", FailingFileSystem::Step::Flush},
                                           FailingStepCase{"Rename", FailingFileSystem::Step::Rename}),
                         [](const auto& info) { return std::string(info.param.name); });

class FailedNewSaveTest : public FileSystemTest, public ::testing::WithParamInterface<FailingStepCase> {};

TEST_P(FailedNewSaveTest, CreatesNoFileWhereNoneWas) {
  FailingFileSystem fileSystem(GetParam().step);

  EXPECT_FALSE(fileSystem.writeFileAtomically(target, kNewPicture));

  EXPECT_TRUE(entriesBelow(folder.path()).empty());
}

// A new file does not wait for the disk, so its save has no flush step to fail.
INSTANTIATE_TEST_SUITE_P(EachStep, FailedNewSaveTest,
                         ::testing::Values(FailingStepCase{"CreateTemporary", FailingFileSystem::Step::CreateTemporary},
                                           FailingStepCase{"Write", FailingFileSystem::Step::Write},
                                           FailingStepCase{"Rename", FailingFileSystem::Step::Rename}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemTest, NewFileIsSavedWithoutWaitingForTheDisk) {
  FailingFileSystem fileSystem(FailingFileSystem::Step::Flush);

  EXPECT_TRUE(fileSystem.writeFileAtomically(target, kNewPicture));

  EXPECT_EQ(readFile(target), kNewPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

TEST_F(FileSystemTest, CreatesOneDirectoryLevelOnlyOnce) {
  FileSystem fileSystem;
  const std::filesystem::path pictures = folder.path() / "pictures";

  EXPECT_FALSE(fileSystem.exists(pictures));
  EXPECT_TRUE(fileSystem.createDirectory(pictures));
  EXPECT_TRUE(fileSystem.exists(pictures));
  EXPECT_FALSE(fileSystem.createDirectory(pictures));
  EXPECT_FALSE(fileSystem.createDirectory(folder.path() / "missing" / "pictures"));
}

TEST_F(FileSystemTest, ExistsAlsoForAFile) {
  writeFile(target, kEarlierPicture);
  FileSystem fileSystem;

  EXPECT_TRUE(fileSystem.exists(target));
  EXPECT_FALSE(fileSystem.createDirectory(target));
}

TEST(FileSystemName, GbkNamesGoToDiskAsUtf8) {
  EXPECT_EQ(fileSystemName("\xCC\xF9\xB0\xC9 01"), "\xE8\xB4\xB4\xE5\x90\xA7 01");  // "贴吧 01"
}

}  // namespace
}  // namespace postpics
