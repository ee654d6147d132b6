// The folder is the record of earlier runs. A run that ended part-way (stopped, or the program
// killed in the middle of a picture), or a thread that changed since (pictures added, one deleted,
// two swapped), is finished by "下载未完成的" in a new start of the program: it asks the forum for
// exactly the pictures the folder lacks, takes the others from the folder (renamed where their
// number moved), and leaves one exact file per picture, and every other file as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "actions/download_all.h"
#include "actions/download_all_child.h"
#include "actions/scratch_files.h"
#include "actions/spawned_child.h"
#include "actions/xattrs.h"
#include "analysis/analyse_post.h"
#include "analysis/local_transfers.h"
#include "expected_texts.h"
#include "support/forum_pictures.h"
#include "support/forum_site.h"
#include "support/status_marks.h"
#include "web/transfer_settings.h"
#include "window/memory_window.h"

namespace postpics::faults {
namespace {

using testsupport::PostScenario;
using testsupport::PublishedPost;
using testsupport::Reply;

using Folder = std::map<std::string, std::string>;  // file name to bytes

constexpr std::size_t kPictureSize = 2048;

PostScenario postOf(std::vector<int> numbers) {
  // A first album page of one picture, as the forum's is: the listing takes the total from it, and
  // the file numbers their width.
  return {.threadId = "8100000028",
          .title = "returning post",
          .pictureCount = 0,
          .pictureNumbers = std::move(numbers),
          .firstPageSize = 1,
          .pictureSize = kPictureSize};
}

std::vector<int> oneTo(int last) {
  std::vector<int> numbers;
  for (int number = 1; number <= last; ++number) numbers.push_back(number);
  return numbers;
}

// 1 to last without the given ones, then the added ones.
std::vector<int> changed(int last, const std::vector<int>& deleted, const std::vector<int>& added = {}) {
  std::vector<int> numbers = oneTo(last);
  std::erase_if(numbers,
                [&](int number) { return std::find(deleted.begin(), deleted.end(), number) != deleted.end(); });
  numbers.insert(numbers.end(), added.begin(), added.end());
  return numbers;
}

std::vector<int> swapped(int last, int first, int second) {
  std::vector<int> numbers = oneTo(last);
  std::swap(numbers[static_cast<std::size_t>(first - 1)], numbers[static_cast<std::size_t>(second - 1)]);
  return numbers;
}

std::string pictureIdOf(int number) { return testsupport::pictureId("8100000028", number); }
std::string bytesOf(int number) { return testsupport::pictureBytes(pictureIdOf(number), kPictureSize); }

// The file of the picture made as `number`, at place `row` (from 1) of a list of `rows`.
std::pair<std::string, std::string> fileOf(int row, int rows, int number) {
  const std::string digits = std::to_string(row);
  const std::size_t width = std::to_string(rows).size();
  return {std::string(width - std::min(width, digits.size()), '0') + digits + "_" + pictureIdOf(number) + ".jpg",
          bytesOf(number)};
}

// One file per picture of the list, each under its row's name with the picture's bytes.
Folder filesOfList(const std::vector<int>& numbers) {
  Folder files;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    files.insert(fileOf(static_cast<int>(i + 1), static_cast<int>(numbers.size()), numbers[i]));
  }
  return files;
}

std::set<std::string> namesIn(const Folder& files) {
  std::set<std::string> names;
  for (const auto& entry : files) names.insert(entry.first);
  return names;
}

// The same names, each with the same bytes; a failure names the files, not their bytes.
void expectSameFiles(const Folder& actual, const Folder& expected) {
  EXPECT_EQ(namesIn(actual), namesIn(expected));
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) continue;
    EXPECT_TRUE(found->second == bytes) << name << ": " << found->second.size() << " bytes";
  }
}

// "下载完成：已保存 <rows>/<rows>（已有 <rows - fetched>，新下载 <fetched>），失败 0"
Text finished(int rows, std::size_t fetched) {
  const std::string all = std::to_string(rows);
  const std::string found = std::to_string(rows - static_cast<int>(fetched));
  return shownAs(("下载完成：已保存 " + all + "/" + all + "（已有 " + found + "，新下载 " + std::to_string(fetched) +
                  "），失败 0")
                     .c_str());
}

class ReturningRunTest : public ::testing::Test {
 protected:
  // One start of the program: its window, as a new process has it, and its post context.
  struct Start {
    MemoryWindow window;
    PostContext post;
  };

  ReturningRunTest() { testing::useLocalForumTransfers(); }
  ~ReturningRunTest() override { setTransferSettingsForTesting(original_); }

  // A new start of the program that analyses the post as the forum shows it now.
  std::unique_ptr<Start> analysed() {
    auto start = std::make_unique<Start>();
    start->window.setEditText(post_.pageUrl);
    CommandContext context{start->window, start->post, site_.host()};
    analysePost(context);
    EXPECT_EQ(start->window.rowCount(), post_.scenario.pictureCount);
    return start;
  }
  void download(Start& start, RowChoice choice, const DownloadPace& pace = builtDownloadPace()) {
    CommandContext context{start.window, start.post, site_.host()};
    FileSystem fileSystem;
    downloadAll(context, fileSystem, home_.path(), choice, pace);
  }
  // The thread as the forum shows it from now on; the requests so far forgotten.
  void publish(std::vector<int> numbers) {
    post_ = site_.publish(postOf(std::move(numbers)));
    site_.server().clearRequests();
  }
  // The pictures asked for since the last publish, by the number they were made as, in number
  // order (several go at once, so the forum may hear them in another), each as often as it was.
  std::vector<int> picturesFetched(int upTo) const {
    std::map<std::string, int> numberOfPath;
    for (int number = 1; number <= upTo; ++number) {
      numberOfPath[testsupport::picturePath(site_.host(), pictureIdOf(number))] = number;
    }
    std::vector<int> fetched;
    for (const auto& request : site_.server().requests()) {
      const auto known = numberOfPath.find(request.path);
      if (known != numberOfPath.end()) fetched.push_back(known->second);
    }
    std::sort(fetched.begin(), fetched.end());
    return fetched;
  }
  // Of the pictures 1 to rows, each under its row's name, those the folder does not hold exact; the
  // files it holds are all exact. A killed save's hidden temporary file is no picture, and the next
  // download clears it.
  std::vector<int> picturesMissing(int rows) const {
    const Folder files = folderNow();
    std::vector<int> missing;
    for (int number = 1; number <= rows; ++number) {
      const auto [name, bytes] = fileOf(number, rows, number);
      const auto found = files.find(name);
      if (found == files.end()) missing.push_back(number);
      else EXPECT_TRUE(found->second == bytes) << name << " is not the whole picture";
    }
    const auto shown = std::count_if(files.begin(), files.end(), [](const auto& file) { return file.first[0] != '.'; });
    EXPECT_EQ(static_cast<std::size_t>(shown) + missing.size(), static_cast<std::size_t>(rows))
        << "a file besides the pictures";
    return missing;
  }
  std::filesystem::path folder() const { return home_.path() / post_.scenario.title; }
  Folder folderNow() const {
    Folder files;
    for (const std::string& name : fixtures::entriesBelow(folder())) files[name] = fixtures::readFile(folder() / name);
    return files;
  }
  void expectOriginAttributes(const std::vector<int>& numbers) const {
    if (!fixtures::keepsUserAttributes(home_.path())) return;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const std::string name = fileOf(static_cast<int>(i + 1), static_cast<int>(numbers.size()), numbers[i]).first;
      EXPECT_EQ(fixtures::attributeOf(folder() / name, "user.xdg.origin.url"), post_.pictureAddresses[i]) << name;
      EXPECT_EQ(fixtures::attributeOf(folder() / name, "user.xdg.referrer.url"),
                "https://" + site_.host() + "/p/" + post_.scenario.threadId)
          << name;
    }
  }

  const TransferSettings original_ = transferSettings();
  testsupport::ForumSite site_;
  fixtures::ScratchDirectory home_;
  PublishedPost post_;
};

TEST_F(ReturningRunTest, AStoppedRunIsFinishedInANewStartWithTheRestOfThePictures) {
  publish(oneTo(25));
  const std::unique_ptr<Start> first = analysed();
  first->window.onPendingEvents([&first] {
    if (first->window.cellText(8, 2) == kSaved) first->window.requestStop();
  });
  // One picture after another, so that no request is still on its way to the forum at the stop,
  // to be heard after the forum's log is cleared.
  download(*first, RowChoice::All, DownloadPace{.picturesInFlight = 1});
  const std::vector<int> missing = picturesMissing(25);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(missing, changed(25, oneTo(9)));
  site_.server().clearRequests();

  const std::unique_ptr<Start> next = analysed();
  download(*next, RowChoice::NotSaved);

  EXPECT_EQ(picturesFetched(25), missing);
  EXPECT_EQ(testsupport::statusMarks(next->window), std::vector<Text>(25, kSaved));
  EXPECT_EQ(next->window.status(), finished(25, missing.size()));
  expectSameFiles(folderNow(), filesOfList(oneTo(25)));
}

struct KillCase {
  const char* name;
  const char* temporaries;  // the kind the killed copy's saves use
};
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledRunTest : public ReturningRunTest, public ::testing::WithParamInterface<KillCase> {};

// The copy of the program is killed in the middle of the 20th picture, the others before and
// after it saved or in flight.
TEST_P(KilledRunTest, AKilledRunIsFinishedInANewStartWithTheRestOfThePictures) {
  publish(oneTo(25));
  const std::string twentieth = testsupport::picturePath(site_.host(), pictureIdOf(20));
  site_.server().handle(twentieth, [](const auto&) {
    Reply dripping = Reply::text(bytesOf(20), "image/jpeg");
    dripping.ending = Reply::Ending::Drip;
    return dripping;
  });
  std::filesystem::create_directory(folder());
  fixtures::Child child({WHOLE_FLOW_CHILD, post_.pageUrl, site_.host(), home_.path().string(),
                         testsupport::ForumServer::caFile(), GetParam().temporaries});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(site_.server().waitForRequests(1, fixtures::kChildStartDeadline));
  const auto deadline = std::chrono::steady_clock::now() + fixtures::kChildStartDeadline;
  while (site_.server().requestsTo(twentieth).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(fixtures::kLookAgainAfter);
  }
  ASSERT_FALSE(fixtures::pictureInProgress(child, folder()).empty()) << "the child never began the 20th picture";
  child.kill();
  const std::vector<int> missing = picturesMissing(25);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(std::find(missing.begin(), missing.end(), 20) != missing.end()) << "the 20th was never whole";
  publish(oneTo(25));  // the 20th answers whole again

  const std::unique_ptr<Start> next = analysed();
  download(*next, RowChoice::NotSaved);

  // A request the killed copy had sent may reach the forum's log only now; it was for a picture
  // that never came whole, which the new start fetches too. Each picture is counted once.
  std::vector<int> fetched = picturesFetched(25);
  fetched.erase(std::unique(fetched.begin(), fetched.end()), fetched.end());
  EXPECT_EQ(fetched, missing);
  EXPECT_EQ(next->window.status(), finished(25, missing.size()));
  // Every picture exact, nothing of the killed one left.
  expectSameFiles(folderNow(), filesOfList(oneTo(25)));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, KilledRunTest,
                         ::testing::Values(KillCase{"WithoutAName", fixtures::kUnnamedTemporaries},
                                           KillCase{"UnderAHiddenName", fixtures::kNamedTemporaries}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChangeCase {
  const char* name;
  std::vector<int> before;  // the thread saved in full by the first start
  std::vector<int> after;   // the thread the next start lists
  std::vector<int> fetched;
  std::vector<int> deleted;  // pictures of before that after lists no more
  const char* status;
};
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ChangedThreadTest : public ReturningRunTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedThreadTest, FetchesOnlyNewPicturesAndKeepsOneFilePerPicture) {
  const ChangeCase& change = GetParam();
  publish(change.before);
  const std::unique_ptr<Start> first = analysed();
  download(*first, RowChoice::All);
  const Folder saved = folderNow();
  expectSameFiles(saved, filesOfList(change.before));
  ASSERT_FALSE(HasFailure());
  publish(change.after);

  const std::unique_ptr<Start> next = analysed();
  download(*next, RowChoice::NotSaved);

  EXPECT_EQ(picturesFetched(100), change.fetched) << "no saved picture is fetched again";
  EXPECT_EQ(next->window.status(), shownAs(change.status));
  // One file per listed picture under its new name with its bytes; a deleted picture's file as
  // it was, where it was.
  Folder expected = filesOfList(change.after);
  for (const int number : change.deleted) {
    const auto position = std::find(change.before.begin(), change.before.end(), number) - change.before.begin();
    const auto file = fileOf(static_cast<int>(position + 1), static_cast<int>(change.before.size()), number);
    ASSERT_EQ(saved.at(file.first), file.second);
    expected.insert(file);
  }
  expectSameFiles(folderNow(), expected);
  expectOriginAttributes(change.after);
}

const ChangeCase kChanges[] = {
    {"GrownAtTheEnd", oneTo(25), oneTo(30), {26, 27, 28, 29, 30}, {},
     "下载完成：已保存 30/30（已有 25，新下载 5），失败 0"},
    {"OneDeletedInTheMiddle", oneTo(25), changed(25, {7}), {}, {7}, "下载完成：已保存 24/24（已有 24，新下载 0），失败 0"},
    {"TwoSwapped", oneTo(25), swapped(25, 12, 13), {}, {}, "下载完成：已保存 25/25（已有 25，新下载 0），失败 0"},
    {"GrownAndOneDeleted", oneTo(25), changed(25, {7}, {26, 27, 28, 29, 30}), {26, 27, 28, 29, 30}, {7},
     "下载完成：已保存 29/29（已有 24，新下载 5），失败 0"},
    // Every number gains a zero in front.
    {"GrownPastNine", oneTo(8), oneTo(12), {9, 10, 11, 12}, {}, "下载完成：已保存 12/12（已有 8，新下载 4），失败 0"},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangedThreadTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Files under the rows' names that are no picture: empty, a page, an error in JSON. Each is
// fetched again and replaced once the new one is whole; one whose host now fails stays as it was.
TEST_F(ReturningRunTest, AFileUnderARowsNameThatIsNoPictureIsFetchedAgain) {
  publish(oneTo(6));
  std::filesystem::create_directories(folder());
  Folder before = {fileOf(1, 6, 1), {fileOf(2, 6, 2).first, ""}, {fileOf(3, 6, 3).first, "<html>verify</html>"},
                   {fileOf(4, 6, 4).first, "{\"error\":1}"}, fileOf(5, 6, 5)};
  for (const auto& [name, bytes] : before) fixtures::writeFile(folder() / name, bytes);
  site_.server().handle(testsupport::picturePath(site_.host(), pictureIdOf(4)),
                        [](const auto&) { return Reply::notFound(); });

  const std::unique_ptr<Start> next = analysed();
  download(*next, RowChoice::NotSaved);

  EXPECT_EQ(picturesFetched(6), (std::vector<int>{2, 3, 4, 6}));
  EXPECT_EQ(testsupport::statusMarks(next->window),
            (std::vector<Text>{kSaved, kSaved, kSaved, kFailed, kSaved, kSaved}));
  EXPECT_EQ(next->window.status(), shownAs("下载完成：已保存 5/6（已有 2，新下载 3），失败 1"));
  Folder expected = filesOfList(oneTo(6));
  expected[fileOf(4, 6, 4).first] = "{\"error\":1}";
  expectSameFiles(folderNow(), expected);
}

}  // namespace
}  // namespace postpics::faults
