#include "actions/download_all.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "text/rewrite.h"
#include "window/memory_window.h"
#include "failing_file_system.h"
#include "open_files.h"
#include "scratch_files.h"
#include "xattrs.h"
#include "support/forum_server.h"
#include "support/status_marks.h"
#include "web/transfer_settings.h"

namespace postpics {
namespace {

using namespace fixtures;
using testsupport::ForumServer;
using testsupport::kFailed;
using testsupport::kSaved;
using testsupport::Reply;

const Text kFolderMessage = "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC!";  // "无法创建文件目录!"
const Text kGbkTitle = "\xCC\xF9\xB0\xC9 pictures";                  // "贴吧 pictures"
const std::string kTitleOnDisk = "\xE8\xB4\xB4\xE5\x90\xA7 pictures";  // the same in UTF-8

// The 40-byte picture id of picture `number`, as the forum names pictures.
std::string pictureId(int number) {
  const std::string digits = std::to_string(number);
  return std::string(40 - digits.size(), 'c') + digits;
}

std::string picturePath(int number) {
  return "/forum/item/" + pictureId(number) + ".jpg";
}

// What a row's file is called: its number as padded, "_", the id with its extension.
std::string savedName(const std::string& paddedNumber, int number) {
  return paddedNumber + "_" + pictureId(number) + ".jpg";
}

// Picture bodies hold every kind of byte, NUL included.
std::string pictureBytes(int number) {
  return std::string("\xFF\xD8\xFF\xE0\0\x01JFIF\x80\xFE", 12) + std::to_string(number) + std::string("\0\xFF\xD9", 3);
}

Reply pictureReply(std::string body) {
  Reply reply;
  reply.headers = {{"Content-Type", "image/jpeg"}};
  reply.body = std::move(body);
  return reply;
}

// Counts what a command asks of the window after the user has closed it.
class WatchedWindow : public MemoryWindow {
 public:
  int callsAfterClose() const { return callsAfterClose_; }

  void lockControls(bool disabled) override {
    note();
    MemoryWindow::lockControls(disabled);
  }
  Text caption() const override {
    note();
    return MemoryWindow::caption();
  }
  int rowCount() const override {
    note();
    return MemoryWindow::rowCount();
  }
  Text cellText(int row, int column) const override {
    note();
    return MemoryWindow::cellText(row, column);
  }
  void setCellText(int row, int column, const Text& text) override {
    note();
    MemoryWindow::setCellText(row, column, text);
  }
  void runPendingEvents() override {
    note();
    MemoryWindow::runPendingEvents();
  }
  void messageBox(const Text& text, MessageIcon icon) override {
    note();
    MemoryWindow::messageBox(text, icon);
  }

 private:
  void note() const {
    if (windowClosed()) ++callsAfterClose_;
  }
  mutable int callsAfterClose_ = 0;
};

// The program's directory sits alone inside a scratch folder, so a test sees anything written
// beside it or above it.
class DownloadAllTest : public ::testing::Test {
 protected:
  DownloadAllTest() {
    std::filesystem::create_directory(program);
    TransferSettings settings = originalSettings;
    settings.connectTimeoutSeconds = 2;
    settings.stallWindowSeconds = 1;  // a stalled answer is given up quickly
    settings.retry.firstWait = std::chrono::milliseconds(1);  // and a failed try is tried again at once
    setTransferSettingsForTesting(settings);
    window.setCaption(kGbkTitle);
  }
  ~DownloadAllTest() override { setTransferSettingsForTesting(originalSettings); }

  // A row for picture `number`, whose address the forum answers with its bytes.
  void addServedPicture(int number) {
    forum.handle(picturePath(number), [number](const auto&) { return pictureReply(pictureBytes(number)); });
    addRow(forum.httpUrl(picturePath(number)));
  }
  void addRow(const Text& address) {
    const int row = window.appendRow(std::to_string(window.rowCount() + 1));
    window.setCellText(row, 1, address);
  }

  void run(FileSystem& fileSystem) { downloadAll(context, fileSystem, program); }
  void run() {
    FileSystem fileSystem;
    run(fileSystem);
  }

  std::vector<Text> marks() const {
    std::vector<Text> result;
    for (const auto& row : window.rows()) result.push_back(row[2]);
    return result;
  }
  std::filesystem::path folder() const { return program / kTitleOnDisk; }

  const TransferSettings originalSettings = transferSettings();
  ForumServer forum;
  ScratchDirectory root;
  std::filesystem::path program = root.path() / "program";
  WatchedWindow window;
  PostContext post;
  CommandContext context{window, post, forum.host()};
};

TEST_F(DownloadAllTest, SavesEachPictureAsServedAndMarksItsRow) {
  post.pictureTotal = "3";
  for (int number = 1; number <= 3; ++number) addServedPicture(number);

  run();

  EXPECT_EQ(marks(), (std::vector<Text>{kSaved, kSaved, kSaved}));
  EXPECT_EQ(entriesBelow(folder()),
            (std::set<std::string>{savedName("1", 1), savedName("2", 2), savedName("3", 3)}));
  for (int number = 1; number <= 3; ++number) {
    EXPECT_EQ(readFile(folder() / savedName(std::to_string(number), number)), pictureBytes(number)) << number;
  }
  EXPECT_TRUE(window.messages().empty());
  // Several pictures go at once: each is asked for once, in whatever order they went out.
  std::multiset<std::string> requestLines;
  for (const auto& request : forum.requests()) requestLines.insert(request.requestLine);
  std::multiset<std::string> expected;
  for (int number = 1; number <= 3; ++number) expected.insert("GET " + picturePath(number) + " HTTP/1.1");
  EXPECT_EQ(requestLines, expected);
}

TEST_F(DownloadAllTest, ExistingFolderIsReusedWithoutAMessage) {
  std::filesystem::create_directory(folder());
  writeFile(folder() / "notes.txt", "kept");
  post.pictureTotal = "1";
  addServedPicture(1);

  run();

  EXPECT_TRUE(window.messages().empty());
  EXPECT_EQ(marks(), std::vector<Text>{kSaved});
  EXPECT_EQ(readFile(folder() / "notes.txt"), "kept");
  EXPECT_EQ(readFile(folder() / savedName("1", 1)), pictureBytes(1));
}

TEST_F(DownloadAllTest, EmptyListCreatesTheFolderAndAsksNothing) {
  run();

  EXPECT_EQ(entriesBelow(root.path()), (std::set<std::string>{"program", "program/" + kTitleOnDisk}));
  EXPECT_TRUE(forum.requests().empty());
  EXPECT_TRUE(window.messages().empty());
  EXPECT_EQ(window.lockLog(), (std::vector<bool>{true, false}));
}

TEST_F(DownloadAllTest, MarksShowOneByOneWhileTheControlsStayLocked) {
  for (int number = 1; number <= 3; ++number) addServedPicture(number);
  std::vector<int> marksAtEachPass;
  window.onPendingEvents([&] {
    EXPECT_TRUE(window.controlsLocked());
    int marked = 0;
    for (const Text& mark : marks()) marked += mark.empty() ? 0 : 1;
    marksAtEachPass.push_back(marked);
  });

  run();

  EXPECT_EQ(marksAtEachPass, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(window.lockLog(), (std::vector<bool>{true, false}));
}

TEST_F(DownloadAllTest, ClosingTheWindowStopsTheDownloadWithoutTouchingTheWindow) {
  constexpr int kRows = 12;
  for (int number = 1; number <= kRows; ++number) addServedPicture(number);
  std::size_t requestsAtClose = 0;
  window.onPendingEvents([&] {
    if (window.pendingEventPasses() != 2) return;
    requestsAtClose = forum.requests().size();
    window.close();
  });

  run();

  EXPECT_EQ(forum.requests().size(), requestsAtClose) << "a request after the close";
  EXPECT_LT(requestsAtClose, static_cast<std::size_t>(kRows));
  const std::vector<Text> marked = marks();
  EXPECT_EQ(std::count(marked.begin(), marked.end(), kSaved), 2) << "a row marked after the close";
  EXPECT_EQ(window.callsAfterClose(), 0);
  EXPECT_EQ(window.lockLog(), std::vector<bool>{true});
}

TEST_F(DownloadAllTest, CaptionIsReadAgainForEveryRow) {
  std::filesystem::create_directory(program / "renamed");
  addServedPicture(1);
  addServedPicture(2);
  window.onPendingEvents([&] { window.setCaption("renamed"); });

  // One picture after another: the second starts after the pass that renames the caption.
  FileSystem fileSystem;
  downloadAll(context, fileSystem, program, RowChoice::All, DownloadPace{.picturesInFlight = 1});

  EXPECT_EQ(marks(), (std::vector<Text>{kSaved, kSaved}));
  EXPECT_EQ(entriesBelow(folder()), std::set<std::string>{savedName("01", 1)});
  EXPECT_EQ(entriesBelow(program / "renamed"), std::set<std::string>{savedName("02", 2)});
}

TEST_F(DownloadAllTest, AddressWithoutPictureIsMarkedFailed) {
  addRow("0");

  run();

  EXPECT_EQ(marks(), std::vector<Text>{kFailed});
  EXPECT_TRUE(entriesBelow(folder()).empty());
}

TEST_F(DownloadAllTest, FileNamesStayInTheFolderAndRefusedOnesAreMarkedFailed) {
  // The last 44 bytes of the first address are "/../../" and a name: as "01_/../../<name>" they
  // would lead out of the folder. The name comes from the last path segment, so it stays inside.
  const std::string escapingName = "escaped" + std::string(26, 'e') + ".jpg";
  const std::string tail = "/../../" + escapingName;
  ASSERT_EQ(tail.size(), 44u);
  for (const std::string& path : {"/forum/item" + tail, "/" + escapingName}) {
    forum.handle(path, [](const auto&) { return pictureReply("escaped"); });
  }
  addRow(forum.httpUrl("/forum/item" + tail));
  addRow(forum.httpUrl("/forum/item/a|b.jpg"));  // a name a folder copied to Windows could not hold
  addServedPicture(3);

  run();

  EXPECT_EQ(marks(), (std::vector<Text>{kSaved, kFailed, kSaved}));
  // The two pictures go at once, in either order.
  std::set<std::string> paths;
  for (const auto& request : forum.requests()) paths.insert(request.path);
  EXPECT_EQ(forum.requests().size(), 2u) << "a picture with nowhere to go is not fetched";
  EXPECT_EQ(paths, (std::set<std::string>{"/forum/item" + tail, picturePath(3)}));
  const std::string savedFolder = "program/" + kTitleOnDisk;
  EXPECT_EQ(entriesBelow(root.path()), (std::set<std::string>{"program", savedFolder, savedFolder + "/01_.jpg",
                                                               savedFolder + "/" + savedName("03", 3)}));
  EXPECT_EQ(readFile(folder() / "01_.jpg"), "escaped");
}

TEST_F(DownloadAllTest, FolderThatCannotTakeFilesMarksEveryRowFailedAndFinishes) {
  for (int number = 1; number <= 3; ++number) addServedPicture(number);
  FailingFileSystem readOnlyFolder(FailingFileSystem::Step::CreateTemporary);

  run(readOnlyFolder);

  EXPECT_EQ(marks(), (std::vector<Text>{kFailed, kFailed, kFailed}));
  EXPECT_TRUE(forum.requests().empty()) << "a picture with nowhere to go is not fetched";
  EXPECT_EQ(window.pendingEventPasses(), 3);
  EXPECT_EQ(window.lockLog(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(entriesBelow(folder()).empty());
}

TEST_F(DownloadAllTest, FullDiskKeepsEarlierPicturesAndLeavesNoTemporaryFile) {
  addServedPicture(1);
  run();
  FailingFileSystem fullDisk(FailingFileSystem::Step::Write);

  run(fullDisk);

  EXPECT_EQ(marks(), std::vector<Text>{kFailed});
  EXPECT_EQ(entriesBelow(folder()), std::set<std::string>{savedName("01", 1)});
  EXPECT_EQ(readFile(folder() / savedName("01", 1)), pictureBytes(1));
}

// A saved picture names its address and its post's; a file system that keeps no attributes still
// keeps the picture, and its row is √ all the same.
TEST_F(DownloadAllTest, SavedPictureSaysWhereItCameFromWhereTheFileSystemLetsIt) {
  post.threadId = "8100000042";
  addServedPicture(1);
  const std::filesystem::path saved = folder() / savedName("01", 1);
  FailingFileSystem withoutAttributes(FailingFileSystem::Step::Attribute);

  run(withoutAttributes);

  EXPECT_EQ(marks(), std::vector<Text>{kSaved});
  EXPECT_EQ(readFile(saved), pictureBytes(1));
  EXPECT_EQ(attributeOf(saved, "user.xdg.origin.url"), std::nullopt);

  if (!keepsUserAttributes(folder())) GTEST_SKIP() << "the scratch folder keeps no user attributes";
  run();

  EXPECT_EQ(marks(), std::vector<Text>{kSaved});
  EXPECT_EQ(attributeOf(saved, "user.xdg.origin.url"), forum.httpUrl(picturePath(1)));
  EXPECT_EQ(attributeOf(saved, "user.xdg.referrer.url"), "https://" + forum.host() + "/p/8100000042");
}

// What has arrived of a picture lies on disk in its folder, not in memory, while the rest is still
// on its way. The forum drips the picture until the stall rule gives up on it, late enough for
// its first bytes to have shown it is a picture.
TEST_F(DownloadAllTest, PictureGoesToDiskWhileItArrives) {
  TransferSettings settings = transferSettings();
  settings.stallWindowSeconds = 3;
  setTransferSettingsForTesting(settings);
  const std::string picture = pictureBytes(1);
  forum.handle(picturePath(1), [picture](const auto&) {
    Reply dripping = pictureReply(picture);
    dripping.ending = Reply::Ending::Drip;
    return dripping;
  });
  addRow(forum.httpUrl(picturePath(1)));
  std::string onDisk;  // the most of the picture seen in a file of the folder during its fetch
  window.onEventsHoldingInput([&] {
    for (const std::filesystem::path& file : filesHeldOpenIn("self", folder())) {
      const std::string bytes = readFile(file);
      if (bytes.size() > onDisk.size()) onDisk = bytes;
    }
  });

  run();

  ASSERT_FALSE(onDisk.empty());
  EXPECT_EQ(onDisk, picture.substr(0, onDisk.size()));
  EXPECT_EQ(marks(), std::vector<Text>{kFailed});
  EXPECT_TRUE(entriesBelow(folder()).empty());
}

// Numbering: pictureTotal's length sets the width, the distance to it the count of zeros.
struct NumberingCase {
  const char* name;
  Text pictureTotal;
  int rows;
  std::vector<std::pair<int, std::string>> paddedNumbers;  // row number, its file name before "_"
};

// Failures name the case, not its bytes.
void PrintTo(const NumberingCase& c, std::ostream* out) { *out << c.name; }

class FileNumberingTest : public DownloadAllTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(FileNumberingTest, FileNamesStartWithThePaddedRowNumber) {
  post.pictureTotal = GetParam().pictureTotal;
  for (int number = 1; number <= GetParam().rows; ++number) addServedPicture(number);

  run();

  EXPECT_EQ(entriesBelow(folder()).size(), static_cast<std::size_t>(GetParam().rows));
  for (const auto& [number, padded] : GetParam().paddedNumbers) {
    EXPECT_EQ(readFile(folder() / savedName(padded, number)), pictureBytes(number)) << padded;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ByTotal, FileNumberingTest,
    ::testing::Values(NumberingCase{"TotalOf57", "57", 100, {{1, "01"}, {10, "10"}, {100, "0100"}}},
                      NumberingCase{"NoTotal", "", 12, {{7, "07"}, {12, "0012"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A caption that cannot name one plain folder: the message, every row failed, nothing written
// anywhere. A folder "a" already sits in the program's directory, so "a/b" could be made.
struct CaptionCase {
  const char* name;
  Text caption;
};

void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }

class UnusableCaptionTest : public DownloadAllTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(UnusableCaptionTest, ShowsTheMessageAndWritesNothingAnywhere) {
  std::filesystem::create_directory(program / "a");
  window.setCaption(GetParam().caption);
  addServedPicture(1);
  addServedPicture(2);

  run();

  ASSERT_EQ(window.messages().size(), 1u);
  EXPECT_EQ(window.messages()[0].text, kFolderMessage);
  EXPECT_EQ(window.messages()[0].icon, MessageIcon::Error);
  EXPECT_EQ(marks(), (std::vector<Text>{kFailed, kFailed}));
  EXPECT_TRUE(forum.requests().empty()) << "a picture with nowhere to go is not fetched";
  EXPECT_EQ(entriesBelow(root.path()), (std::set<std::string>{"program", "program/a"}));
  EXPECT_EQ(window.lockLog(), (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(ByCaption, UnusableCaptionTest,
                         ::testing::Values(CaptionCase{"Empty", ""}, CaptionCase{"QuestionMark", "why?"},
                                           CaptionCase{"Bar", "a|b"}, CaptionCase{"ParentFolder", ".."},
                                           CaptionCase{"CurrentFolder", "."}, CaptionCase{"Slash", "a/b"},
                                           CaptionCase{"Backslash", "a\\b"}, CaptionCase{"Newline", "a\nb"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A title longer than a file name may be names a folder of its first characters; a character is
// never split. "贴" is CC F9 in GBK, three bytes (E8 B4 B4) on disk.
struct LongTitleCase {
  const char* name;
  Text gbkTitle;
  std::string folderOnDisk;
};
void PrintTo(const LongTitleCase& c, std::ostream* out) { *out << c.name; }

const Text kTie = "\xCC\xF9";
const std::string kTieOnDisk = "\xE8\xB4\xB4";

class LongTitleTest : public DownloadAllTest, public ::testing::WithParamInterface<LongTitleCase> {};

TEST_P(LongTitleTest, NamesTheSameShortenedFolderEveryTime) {
  ASSERT_LE(GetParam().folderOnDisk.size(), 255u);
  window.setCaption(GetParam().gbkTitle);
  addServedPicture(1);

  run();
  run();

  EXPECT_TRUE(window.messages().empty());
  EXPECT_EQ(marks(), std::vector<Text>{kSaved});
  EXPECT_EQ(entriesBelow(program), (std::set<std::string>{GetParam().folderOnDisk,
                                                          GetParam().folderOnDisk + "/" + savedName("01", 1)}));
}

INSTANTIATE_TEST_SUITE_P(
    ByTitle, LongTitleTest,
    ::testing::Values(LongTitleCase{"HundredChineseCharacters", repeatText(100, kTie), repeatText(85, kTieOnDisk)},
                      LongTitleCase{"MixedCutWouldSplitACharacter", "picture " + repeatText(100, kTie),
                                    "picture " + repeatText(82, kTieOnDisk)},
                      LongTitleCase{"ExactlyAtTheLimit", repeatText(85, kTie), repeatText(85, kTieOnDisk)},
                      LongTitleCase{"OneBytePastTheLimit", "a" + repeatText(85, kTie), "a" + repeatText(84, kTieOnDisk)}),
    [](const auto& info) { return std::string(info.param.name); });

// A download that did not bring a whole picture: the row is failed and the picture an earlier run
// saved stays as it was. The second row shows the loop goes on.
struct FailureCase {
  const char* name;
  std::optional<Reply> reply;  // none: the address points at a port nobody listens on
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// What the forum's picture host shows a client it takes for a robot, with 200.
const std::string kVerificationPage =
    "\r\n<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>\xE7\x99\xBE\xE5\xBA\xA6\xE5\xAE\x89"
    "\xE5\x85\xA8\xE9\xAA\x8C\xE8\xAF\x81</title></head><body><div id=\"verify\"></div></body></html>\n";

Reply withEnding(Reply reply, Reply::Ending ending) {
  reply.ending = ending;
  return reply;
}

Reply withStatus(Reply reply, int status, std::string reason) {
  reply.status = status;
  reply.reason = std::move(reason);
  return reply;
}

class FailedDownloadTest : public DownloadAllTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  int deadPort() {
    const ForumServer gone;
    return gone.port();
  }
};

TEST_P(FailedDownloadTest, MarksTheRowFailedAndKeepsTheEarlierFile) {
  std::optional<Reply> answer = pictureReply(pictureBytes(1));
  forum.handle(picturePath(1), [&answer](const auto&) { return *answer; });
  addRow(forum.httpUrl(picturePath(1)));
  addServedPicture(2);
  run();
  ASSERT_EQ(readFile(folder() / savedName("01", 1)), pictureBytes(1));
  answer = GetParam().reply;
  if (!answer) window.setCellText(0, 1, "http://127.0.0.1:" + std::to_string(deadPort()) + picturePath(1));

  run();

  EXPECT_EQ(marks(), (std::vector<Text>{kFailed, kSaved}));
  EXPECT_EQ(readFile(folder() / savedName("01", 1)), pictureBytes(1));
  EXPECT_EQ(entriesBelow(folder()), (std::set<std::string>{savedName("01", 1), savedName("02", 2)}));
}

INSTANTIATE_TEST_SUITE_P(
    ByFailure, FailedDownloadTest,
    ::testing::Values(
        FailureCase{"NotFound", Reply::notFound()}, FailureCase{"ServerError", Reply::serverError()},
        FailureCase{"CutMidBody", withEnding(pictureReply(pictureBytes(9)), Reply::Ending::CutMidBody)},
        FailureCase{"Stalled", withEnding(pictureReply(pictureBytes(9)), Reply::Ending::StallAfterHeaders)},
        FailureCase{"ErrorPageWithBody", withStatus(Reply::text("<html>forbidden</html>"), 403, "Forbidden")},
        FailureCase{"RedirectWithoutTarget", withStatus(pictureReply(pictureBytes(9)), 302, "Found")},
        FailureCase{"DeadPort", std::nullopt},
        // Answers of 200 that are no picture: what a host sends while it wants a person to prove
        // they are one, or has nothing to show. Whatever the label, they are no picture.
        FailureCase{"VerificationPage", Reply::text(kVerificationPage, "text/html; charset=utf-8")},
        FailureCase{"EmptyBody", pictureReply("")},
        FailureCase{"HtmlLabelledAsJpeg", pictureReply(kVerificationPage)},
        FailureCase{"JsonError", Reply::text(R"({"error_code":110,"error_msg":"need verify"})", "application/json")}),
    [](const auto& info) { return std::string(info.param.name); });

struct ZeroPadCase {
  int number;
  int totalLength;
  Text padded;
};

TEST(ZeroPad, PadsByTheDistanceBetweenTheNumberAndTheTotalLength) {
  const ZeroPadCase cases[] = {
      {1, 2, "01"},   {10, 2, "10"},    {100, 2, "0100"},   {7, 0, "07"},  {12, 0, "0012"},
      {7, 3, "007"},  {12, 3, "012"},   {1234, 3, "01234"}, {5, 1, "5"},   {0, 1, "0"},
      {-5, 3, "0-5"}, {123, 6, "000123"},
  };
  for (const ZeroPadCase& c : cases) {
    EXPECT_EQ(zeroPad(c.number, c.totalLength), c.padded) << c.number << " width " << c.totalLength;
  }
}

}  // namespace
}  // namespace postpics
