#include "actions/picture_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "scratch_files.h"
#include "xattrs.h"

namespace postpics {
namespace {

using namespace fixtures;

// A file's name: its number, "_", the picture id and ".jpg".
std::string named(const std::string& number, const std::string& id, const std::string& extension = ".jpg") {
  return number + "_" + id + extension;
}

// Picture id's bytes: a JPEG that names it.
std::string picture(const std::string& id) { return "\xFF\xD8\xFF\xE0 picture " + id; }
const std::string kPage = "<html><body>verify</body></html>";

using Folder = std::map<std::string, std::string>;  // file name to bytes

Folder folderAt(const std::filesystem::path& path) {
  Folder files;
  for (const std::string& name : entriesBelow(path)) files[name] = readFile(path / name);
  return files;
}

class PictureFolderTest : public ::testing::Test {
 protected:
  void lay(const Folder& files) {
    for (const auto& [name, bytes] : files) writeFile(scratch.path() / name, bytes);
  }
  // Asks for each row in turn; the rows found.
  std::vector<int> found(const std::vector<std::string>& names, const std::vector<int>& rows) {
    PictureFolder pictures(fileSystem, scratch.path(), names);
    std::vector<int> held;
    for (int row : rows) {
      if (pictures.holdsPictureOf(row)) held.push_back(row);
    }
    return held;
  }

  ScratchDirectory scratch;
  FileSystem fileSystem;
};

// The list's third row names picture "a" as number 03; what the folder holds decides.
struct Case {
  const char* name;
  Folder before;
  std::vector<std::string> names;  // every row's name; row 2 is asked for
  bool found;
  Folder after;
};

const std::vector<std::string> kList = {named("01", "x"), named("02", "y"), named("03", "a")};

TEST_F(PictureFolderTest, FindsTheRowsPictureUnderItsNameOrAnotherNumberAndMovesNothingElse) {
  const Case cases[] = {
      {"UnderItsOwnName", {{named("03", "a"), picture("a")}}, kList, true, {{named("03", "a"), picture("a")}}},
      {"OwnNameHoldsAnEmptyFile", {{named("03", "a"), ""}}, kList, false, {{named("03", "a"), ""}}},
      {"OwnNameHoldsAPage", {{named("03", "a"), kPage}}, kList, false, {{named("03", "a"), kPage}}},
      {"UnderAnotherNumber", {{named("04", "a"), picture("a")}}, kList, true, {{named("03", "a"), picture("a")}}},
      {"UnderANumberOfAnotherWidth", {{named("3", "a"), picture("a")}}, kList, true,
       {{named("03", "a"), picture("a")}}},
      // The list shows picture "a" twice: the file is the other row's.
      {"AnotherNumberThatAnotherRowNames", {{named("04", "a"), picture("a")}},
       {named("01", "x"), named("02", "y"), named("03", "a"), named("04", "a")}, false,
       {{named("04", "a"), picture("a")}}},
      // The row's name is not free: the broken file there is fetched over, never renamed over.
      {"OwnNameTakenByABrokenFile", {{named("03", "a"), ""}, {named("04", "a"), picture("a")}}, kList, false,
       {{named("03", "a"), ""}, {named("04", "a"), picture("a")}}},
      {"AnotherNumberHoldsAPage", {{named("04", "a"), kPage}}, kList, false, {{named("04", "a"), kPage}}},
      {"BrokenAndGoodUnderOtherNumbers", {{named("04", "a"), ""}, {named("05", "a"), picture("a")}}, kList, true,
       {{named("04", "a"), ""}, {named("03", "a"), picture("a")}}},
      {"OtherExtension", {{named("04", "a", ".png"), picture("a")}}, kList, false,
       {{named("04", "a", ".png"), picture("a")}}},
      {"OtherPicture", {{named("04", "b"), picture("b")}}, kList, false, {{named("04", "b"), picture("b")}}},
      {"NoNumber", {{"x4_a.jpg", picture("a")}, {"_a.jpg", picture("a")}}, kList, false,
       {{"x4_a.jpg", picture("a")}, {"_a.jpg", picture("a")}}},
      {"RowWithoutAName", {{named("03", "a"), picture("a")}}, {named("01", "x"), named("02", "y"), ""}, false,
       {{named("03", "a"), picture("a")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(scratch.path());
    std::filesystem::create_directory(scratch.path());
    lay(c.before);

    EXPECT_EQ(found(c.names, {2}), c.found ? std::vector<int>{2} : std::vector<int>{});

    EXPECT_EQ(folderAt(scratch.path()), c.after);
  }
}

// A folder of a later thread: what the folder holds changes as the rows before take their names.
struct ChangeCase {
  const char* name;
  Folder before;
  std::vector<std::string> names;
  std::vector<int> found;
  Folder after;
};

TEST_F(PictureFolderTest, FollowsTheThreadThroughItsChanges) {
  const ChangeCase cases[] = {
      {"TwoSwapped",
       {{named("1", "a"), picture("a")}, {named("2", "b"), picture("b")}},
       {named("1", "b"), named("2", "a")},
       {0, 1},
       {{named("1", "b"), picture("b")}, {named("2", "a"), picture("a")}}},
      // Picture "c" was deleted: the ones after it move down, and its file stays.
      {"DeletedInTheMiddle",
       {{named("1", "a"), picture("a")}, {named("2", "b"), picture("b")}, {named("3", "c"), picture("c")},
        {named("4", "d"), picture("d")}, {named("5", "e"), picture("e")}},
       {named("1", "a"), named("2", "b"), named("3", "d"), named("4", "e")},
       {0, 1, 2, 3},
       {{named("1", "a"), picture("a")}, {named("2", "b"), picture("b")}, {named("3", "c"), picture("c")},
        {named("3", "d"), picture("d")}, {named("4", "e"), picture("e")}}},
      // Grown past nine pictures: every number gets a zero in front.
      {"GrownToTwoDigits",
       {{named("1", "a"), picture("a")}, {named("2", "b"), picture("b")}},
       {named("01", "a"), named("02", "b"), named("03", "c")},
       {0, 1},
       {{named("01", "a"), picture("a")}, {named("02", "b"), picture("b")}}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(scratch.path());
    std::filesystem::create_directory(scratch.path());
    lay(c.before);
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(c.names.size()); ++row) rows.push_back(row);

    EXPECT_EQ(found(c.names, rows), c.found);

    EXPECT_EQ(folderAt(scratch.path()), c.after);
  }
}

// The folder is read once; a file that takes the row's name afterwards is never replaced.
TEST_F(PictureFolderTest, NeverRenamesOverAFileThatCameMeanwhile) {
  lay({{named("04", "a"), picture("a")}});
  PictureFolder pictures(fileSystem, scratch.path(), kList);
  writeFile(scratch.path() / named("03", "a"), "written meanwhile");

  EXPECT_FALSE(pictures.holdsPictureOf(2));

  EXPECT_EQ(folderAt(scratch.path()),
            (Folder{{named("03", "a"), "written meanwhile"}, {named("04", "a"), picture("a")}}));
}

// A picture taken from another number is the same file, with what it says of where it came from.
TEST_F(PictureFolderTest, ARenamedPictureKeepsItsAttributes) {
  if (!keepsUserAttributes(scratch.path())) GTEST_SKIP() << "the scratch folder keeps no user attributes";
  lay({{named("04", "a"), picture("a")}});
  FileSystem::FileInProgress saved = fileSystem.startFile(scratch.path() / named("04", "a"));
  ASSERT_TRUE(saved.append(picture("a")));
  ASSERT_TRUE(saved.commit({{"user.xdg.origin.url", "http://host/item/a.jpg"}}));
  PictureFolder pictures(fileSystem, scratch.path(), kList);

  EXPECT_TRUE(pictures.holdsPictureOf(2));

  EXPECT_EQ(attributeOf(scratch.path() / named("03", "a"), "user.xdg.origin.url"), "http://host/item/a.jpg");
  EXPECT_EQ(folderAt(scratch.path()), (Folder{{named("03", "a"), picture("a")}}));
}

TEST_F(PictureFolderTest, AFolderThatIsNotThereHoldsNothing) {
  PictureFolder pictures(fileSystem, scratch.path() / "missing", kList);

  EXPECT_FALSE(pictures.holdsPictureOf(2));
  EXPECT_FALSE(pictures.holdsPictureOf(7));
}

}  // namespace
}  // namespace postpics
