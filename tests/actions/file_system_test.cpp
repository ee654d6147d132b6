#include "actions/file_system.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "failing_file_system.h"
#include "scratch_files.h"

namespace postpics {
namespace {

using namespace fixtures;

const std::string kEarlierPicture("\x89PNG\r\n\x1A\n\0earlier", 16);
const std::string kNewPicture("\xFF\xD8\xFF\xE0\0new picture\xFF\xD9", 18);

// The whole body in one piece, then in place: the simplest save.
bool saveWhole(FileSystem& fileSystem, const std::filesystem::path& path, std::string_view bytes) {
  FileSystem::FileInProgress file = fileSystem.startFile(path);
  return file.append(bytes) && file.commit();
}

class FileSystemTest : public ::testing::Test {
 protected:
  ScratchDirectory folder;
  std::filesystem::path target = folder.path() / "01_picture.jpg";
};

TEST_F(FileSystemTest, ReplacesAnEarlierFileWithTheWholeBody) {
  writeFile(target, kEarlierPicture);
  FileSystem fileSystem;

  EXPECT_TRUE(saveWhole(fileSystem, target, kNewPicture));

  EXPECT_EQ(readFile(target), kNewPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

TEST_F(FileSystemTest, EmptyBodyGivesAnEmptyFile) {
  writeFile(target, kEarlierPicture);
  FileSystem fileSystem;

  EXPECT_TRUE(saveWhole(fileSystem, target, ""));

  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(readFile(target), "");
}

TEST_F(FileSystemTest, MissingFolderFailsAndCreatesNothing) {
  FileSystem fileSystem;

  EXPECT_FALSE(saveWhole(fileSystem, folder.path() / "missing" / "01_picture.jpg", kNewPicture));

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

  EXPECT_FALSE(saveWhole(fileSystem, target, kNewPicture));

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

  EXPECT_FALSE(saveWhole(fileSystem, target, kNewPicture));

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

  EXPECT_TRUE(saveWhole(fileSystem, target, kNewPicture));

  EXPECT_EQ(readFile(target), kNewPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

TEST_F(FileSystemTest, PiecesStayUnderATemporaryNameUntilCommitted) {
  writeFile(target, kEarlierPicture);
  FileSystem fileSystem;
  FileSystem::FileInProgress file = fileSystem.startFile(target);
  const std::string_view firstHalf = std::string_view(kNewPicture).substr(0, 7);
  const std::string_view secondHalf = std::string_view(kNewPicture).substr(7);

  ASSERT_TRUE(file.append(firstHalf));
  ASSERT_TRUE(file.append(secondHalf));

  EXPECT_EQ(readFile(target), kEarlierPicture) << "the target changes only on commit";
  EXPECT_EQ(entriesBelow(folder.path()).size(), 2u) << "the pieces wait in a file beside the target";
  EXPECT_TRUE(file.commit());
  EXPECT_EQ(readFile(target), kNewPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

// A file whose bytes stopped coming (the transfer failed, the window closed) is never committed.
TEST_F(FileSystemTest, UncommittedFileLeavesTheFolderAsItWas) {
  const std::filesystem::path newName = folder.path() / "02_picture.jpg";
  writeFile(target, kEarlierPicture);
  FileSystem fileSystem;
  {
    FileSystem::FileInProgress replacing = fileSystem.startFile(target);
    FileSystem::FileInProgress adding = fileSystem.startFile(newName);
    ASSERT_TRUE(replacing.append(kNewPicture));
    ASSERT_TRUE(adding.append(kNewPicture));
  }

  EXPECT_EQ(readFile(target), kEarlierPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

// A disk that refuses the second write and takes the ones after it, as a full disk does once
// something else frees room.
class DiskFullForOneWrite : public FileSystem {
 protected:
  bool writeBytes(int descriptor, std::string_view bytes) override {
    return ++writes_ != 2 && FileSystem::writeBytes(descriptor, bytes);
  }

 private:
  int writes_ = 0;
};

// A picture with a piece missing in its middle is no picture, whatever arrives after the gap.
TEST_F(FileSystemTest, FileWithAFailedWriteIsGoneAtOnceAndNeverCommitted) {
  writeFile(target, kEarlierPicture);
  DiskFullForOneWrite fileSystem;
  FileSystem::FileInProgress file = fileSystem.startFile(target);

  EXPECT_TRUE(file.append("first piece"));
  EXPECT_FALSE(file.append("second piece"));
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"}) << "its room is given back";
  EXPECT_FALSE(file.append("third piece"));
  EXPECT_FALSE(file.commit());

  EXPECT_EQ(readFile(target), kEarlierPicture);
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
