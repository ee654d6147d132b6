#include "actions/file_system.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "failing_file_system.h"
#include "open_files.h"
#include "scratch_files.h"
#include "xattrs.h"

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

using Step = FailingFileSystem::Step;

// Every step of a save, with temporary files that have no name until commit and with named ones.
struct FailingStepCase {
  const char* name;
  Step step;
  Temporaries temporaries;
};

// Failures name the case, not its bytes.
void PrintTo(const FailingStepCase& c, std::ostream* out) { *out << c.name; }

std::vector<FailingStepCase> bothKindsOfTemporary(const std::vector<std::pair<const char*, Step>>& steps) {
  std::vector<FailingStepCase> cases;
  for (const auto& [name, step] : steps) {
    cases.push_back({name, step, Temporaries::Unnamed});
    cases.push_back({name, step, Temporaries::Named});
  }
  return cases;
}

std::string caseName(const ::testing::TestParamInfo<FailingStepCase>& info) {
  return std::string(info.param.name) + (info.param.temporaries == Temporaries::Named ? "Named" : "Unnamed");
}

class FailedReplaceTest : public FileSystemTest, public ::testing::WithParamInterface<FailingStepCase> {};

TEST_P(FailedReplaceTest, KeepsTheEarlierFileAndLeavesNoTemporaryBehind) {
  writeFile(target, kEarlierPicture);
  FailingFileSystem fileSystem(GetParam().step, GetParam().temporaries);

  EXPECT_FALSE(saveWhole(fileSystem, target, kNewPicture));

  EXPECT_EQ(readFile(target), kEarlierPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

// Every step of a save that replaces an earlier file, the flush to disk included.
INSTANTIATE_TEST_SUITE_P(EachStep, FailedReplaceTest,
                         ::testing::ValuesIn(bothKindsOfTemporary({{"CreateTemporary", Step::CreateTemporary},
                                                                   {"Write", Step::Write},
                                                                   {"Flush", Step::Flush},
                                                                   {"Rename", Step::Rename}})),
                         caseName);

class FailedNewSaveTest : public FileSystemTest, public ::testing::WithParamInterface<FailingStepCase> {};

TEST_P(FailedNewSaveTest, CreatesNoFileWhereNoneWas) {
  FailingFileSystem fileSystem(GetParam().step, GetParam().temporaries);

  EXPECT_FALSE(saveWhole(fileSystem, target, kNewPicture));

  EXPECT_TRUE(entriesBelow(folder.path()).empty());
}

// A new file waits for the disk as a replacing one does: a name given to bytes that may not be
// there after a power cut would pass an empty file for a saved picture.
INSTANTIATE_TEST_SUITE_P(EachStep, FailedNewSaveTest,
                         ::testing::ValuesIn(bothKindsOfTemporary({{"CreateTemporary", Step::CreateTemporary},
                                                                   {"Write", Step::Write},
                                                                   {"Flush", Step::Flush},
                                                                   {"Rename", Step::Rename}})),
                         caseName);

struct WaitingPiecesCase {
  const char* name;
  Temporaries temporaries;
  std::size_t entriesWhileWritten;  // in the folder, the earlier file included
};
void PrintTo(const WaitingPiecesCase& c, std::ostream* out) { *out << c.name; }

class WaitingPiecesTest : public FileSystemTest, public ::testing::WithParamInterface<WaitingPiecesCase> {};

TEST_P(WaitingPiecesTest, StayAsideUntilCommittedThenReplaceTheTargetWhole) {
  writeFile(target, kEarlierPicture);
  FailingFileSystem fileSystem(Step::None, GetParam().temporaries);
  FileSystem::FileInProgress file = fileSystem.startFile(target);
  const std::string_view firstHalf = std::string_view(kNewPicture).substr(0, 7);
  const std::string_view secondHalf = std::string_view(kNewPicture).substr(7);

  ASSERT_TRUE(file.append(firstHalf));
  ASSERT_TRUE(file.append(secondHalf));

  EXPECT_EQ(readFile(target), kEarlierPicture) << "the target changes only on commit";
  EXPECT_EQ(entriesBelow(folder.path()).size(), GetParam().entriesWhileWritten);
  const std::vector<std::filesystem::path> held = filesHeldOpenIn("self", folder.path());
  ASSERT_EQ(held.size(), 1u) << "the pieces wait in one file in the target's folder";
  EXPECT_EQ(readFile(held[0]), kNewPicture);
  EXPECT_TRUE(file.commit());
  EXPECT_EQ(readFile(target), kNewPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
  EXPECT_TRUE(filesHeldOpenIn("self", folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Temporaries, WaitingPiecesTest,
                         ::testing::Values(WaitingPiecesCase{"WithoutAName", Temporaries::Unnamed, 1},
                                           WaitingPiecesCase{"UnderAHiddenName", Temporaries::Named, 2},
                                           // Known at the start, before a byte is fetched.
                                           WaitingPiecesCase{"UnderAHiddenNameWithoutProc",
                                                             Temporaries::WithoutOpenFileLinks, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes each step of a save as it reaches the file system, and what the file's names are when its
// bytes are flushed: the order a power cut can cost a picture in.
class RecordingFileSystem : public FailingFileSystem {
 public:
  RecordingFileSystem(Temporaries temporaries, std::filesystem::path target)
      : FailingFileSystem(Step::None, temporaries), target_(std::move(target)) {}

  std::vector<std::string> steps;
  nlink_t namesAtFlush = 0;
  bool targetHeldTheNewBytesAtFlush = false;

 protected:
  bool writeBytes(int descriptor, std::string_view bytes) override {
    steps.push_back("write");
    return FailingFileSystem::writeBytes(descriptor, bytes);
  }
  bool setAttribute(int descriptor, const FileAttribute& attribute) override {
    steps.push_back("attribute " + attribute.name);
    return FailingFileSystem::setAttribute(descriptor, attribute);
  }
  bool flushToDisk(int descriptor) override {
    steps.push_back("flush");
    struct stat status;
    if (::fstat(descriptor, &status) == 0) namesAtFlush = status.st_nlink;
    targetHeldTheNewBytesAtFlush = readFile(target_) == kNewPicture;
    return FailingFileSystem::flushToDisk(descriptor);
  }
  bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to) override {
    steps.push_back("rename");
    return FailingFileSystem::renameOver(from, to);
  }

 private:
  std::filesystem::path target_;
};

struct OrderCase {
  const char* name;
  Temporaries temporaries;
  nlink_t namesAtFlush;  // a file without a name has none; a named temporary file its hidden one
};
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class CommitOrderTest : public FileSystemTest, public ::testing::WithParamInterface<OrderCase> {};

// The bytes are on the disk before the file has any name the program gives it: a power cut leaves
// the earlier picture, or nothing, under the target's name, never an empty or partial file.
TEST_P(CommitOrderTest, WritesThenFlushesThenNames) {
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replacing an earlier file" : "a new file");
    std::filesystem::remove(target);
    if (replacing) writeFile(target, kEarlierPicture);
    RecordingFileSystem fileSystem(GetParam().temporaries, target);
    FileSystem::FileInProgress file = fileSystem.startFile(target);
    ASSERT_TRUE(file.append(kNewPicture.substr(0, 5)));
    ASSERT_TRUE(file.append(kNewPicture.substr(5)));

    EXPECT_TRUE(file.commit({{"user.xdg.origin.url", "http://host/item/a.jpg"}}));

    EXPECT_EQ(fileSystem.steps,
              (std::vector<std::string>{"write", "write", "attribute user.xdg.origin.url", "flush", "rename"}));
    EXPECT_EQ(fileSystem.namesAtFlush, GetParam().namesAtFlush);
    EXPECT_FALSE(fileSystem.targetHeldTheNewBytesAtFlush);
    EXPECT_EQ(readFile(target), kNewPicture);
    EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
  }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, CommitOrderTest,
                         ::testing::Values(OrderCase{"WithoutAName", Temporaries::Unnamed, 0},
                                           OrderCase{"UnderAHiddenName", Temporaries::Named, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemTest, SavedFileSaysWhereItCameFrom) {
  if (!keepsUserAttributes(folder.path())) GTEST_SKIP() << "the scratch folder keeps no user attributes";
  for (const Temporaries temporaries : {Temporaries::Unnamed, Temporaries::Named}) {
    std::filesystem::remove(target);
    FailingFileSystem fileSystem(Step::None, temporaries);
    FileSystem::FileInProgress file = fileSystem.startFile(target);
    ASSERT_TRUE(file.append(kNewPicture));

    EXPECT_TRUE(file.commit({{"user.xdg.origin.url", "http://host/item/a.jpg?sign=1"},
                             {"user.xdg.referrer.url", "https://host/p/8100000077"}}));

    EXPECT_EQ(attributeOf(target, "user.xdg.origin.url"), "http://host/item/a.jpg?sign=1");
    EXPECT_EQ(attributeOf(target, "user.xdg.referrer.url"), "https://host/p/8100000077");
  }
}

// A file system that keeps no attributes still keeps the picture.
TEST_F(FileSystemTest, FileSystemWithoutAttributesStillSavesThePicture) {
  FailingFileSystem fileSystem(Step::Attribute);
  FileSystem::FileInProgress file = fileSystem.startFile(target);
  ASSERT_TRUE(file.append(kNewPicture));

  EXPECT_TRUE(file.commit({{"user.xdg.origin.url", "http://host/item/a.jpg"}}));

  EXPECT_EQ(readFile(target), kNewPicture);
  EXPECT_EQ(attributeOf(target, "user.xdg.origin.url"), std::nullopt);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

// A download that hears of a server ignoring its request for the rest starts the file over.
TEST_F(FileSystemTest, RestartedFileHoldsOnlyWhatCameAfter) {
  writeFile(target, kEarlierPicture);
  FileSystem fileSystem;
  FileSystem::FileInProgress file = fileSystem.startFile(target);

  ASSERT_TRUE(file.append("the first try's half of a picture, longer than the whole one"));
  EXPECT_TRUE(file.restart());
  ASSERT_TRUE(file.append(kNewPicture.substr(0, 5)));
  ASSERT_TRUE(file.append(kNewPicture.substr(5)));
  EXPECT_TRUE(file.commit());

  EXPECT_EQ(readFile(target), kNewPicture);
}

// A file whose bytes stopped coming (the transfer failed, the window closed) is never committed.
class UncommittedFileTest : public FileSystemTest, public ::testing::WithParamInterface<Temporaries> {};

TEST_P(UncommittedFileTest, LeavesTheFolderAsItWas) {
  const std::filesystem::path newName = folder.path() / "02_picture.jpg";
  writeFile(target, kEarlierPicture);
  FailingFileSystem fileSystem(Step::None, GetParam());
  {
    FileSystem::FileInProgress replacing = fileSystem.startFile(target);
    FileSystem::FileInProgress adding = fileSystem.startFile(newName);
    ASSERT_TRUE(replacing.append(kNewPicture));
    ASSERT_TRUE(adding.append(kNewPicture));
  }

  EXPECT_EQ(readFile(target), kEarlierPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

INSTANTIATE_TEST_SUITE_P(Temporaries, UncommittedFileTest, ::testing::Values(Temporaries::Unnamed, Temporaries::Named),
                         [](const auto& info) { return info.param == Temporaries::Named ? "Named" : "Unnamed"; });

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

// What a save killed on its way leaves: a hidden temporary file, with its bytes so far.
void writeLeftover(const std::filesystem::path& path) { writeFile(path, "half of a picture"); }

TEST_F(FileSystemTest, LeftoversGoAndEverythingElseStays) {
  const std::filesystem::path& here = folder.path();
  writeLeftover(here / ".postpics-0123456789abcdef.part");
  writeLeftover(here / ".postpics-fedcba9876543210.part");
  // Names the program never gives its temporary files, a folder, and a link to the user's file.
  writeFile(here / "notes.txt", "the user's own");
  writeFile(here / ".postpics-notes.part", "the user's own");
  writeFile(here / ".postpics-0123456789abcdef.jpg", "the user's own");
  std::filesystem::create_directory(here / ".postpics-00000000000000aa.part");
  std::filesystem::create_symlink(here / "notes.txt", here / ".postpics-00000000000000bb.part");
  writeFile(target, kEarlierPicture);
  FileSystem fileSystem;

  fileSystem.removeLeftovers(here);

  EXPECT_EQ(entriesBelow(here),
            (std::set<std::string>{"notes.txt", ".postpics-notes.part", ".postpics-0123456789abcdef.jpg",
                                   ".postpics-00000000000000aa.part", ".postpics-00000000000000bb.part",
                                   "01_picture.jpg"}));
  EXPECT_EQ(readFile(here / "notes.txt"), "the user's own");
}

// Another copy of the program saving into the same folder holds its file; it must find it there
// when it commits.
TEST_F(FileSystemTest, ATemporaryFileStillBeingWrittenIsNoLeftover) {
  NamedTemporariesOnly running;
  FileSystem::FileInProgress file = running.startFile(target);
  ASSERT_TRUE(file.append(kNewPicture));
  writeLeftover(folder.path() / ".postpics-0123456789abcdef.part");
  FileSystem sweeping;

  sweeping.removeLeftovers(folder.path());

  EXPECT_EQ(entriesBelow(folder.path()).size(), 1u) << "the running save's file alone";
  EXPECT_TRUE(file.commit());
  EXPECT_EQ(readFile(target), kNewPicture);
  EXPECT_EQ(entriesBelow(folder.path()), std::set<std::string>{"01_picture.jpg"});
}

TEST_F(FileSystemTest, LeftoversOfAMissingFolderAreNothing) {
  FileSystem fileSystem;

  fileSystem.removeLeftovers(folder.path() / "missing");

  EXPECT_TRUE(entriesBelow(folder.path()).empty());
}

TEST(FileSystemName, GbkNamesGoToDiskAsUtf8) {
  EXPECT_EQ(fileSystemName("\xCC\xF9\xB0\xC9 01"), "\xE8\xB4\xB4\xE5\x90\xA7 01");  // "贴吧 01"
}

}  // namespace
}  // namespace postpics
