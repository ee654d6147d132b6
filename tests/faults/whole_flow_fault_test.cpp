// The whole flow, Analyse and then download all, against one misbehaving forum, disk or window
// per row. Whatever arrives, the program must finish within its time-outs, mark every picture
// truthfully, keep every file an earlier run saved, write nothing outside its folder and give
// the controls back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "actions/failing_file_system.h"
#include "disk_image.h"
#include "disk_with_room.h"
#include "expected_texts.h"
#include "fault_stage.h"
#include "hang_guard.h"
#include "peak_memory.h"
#include "support/forum_pages.h"
#include "support/forum_pictures.h"
#include "web/http_request.h"
#include "window/window_texts.h"

namespace postpics::faults {
namespace {

using namespace std::chrono_literals;
using testsupport::AlbumFault;
using testsupport::PictureAnswer;
using testsupport::Reply;

// Time-outs are a second here (local_transfers.h), and a row that meets one ends about then; a
// row that waits for the program's real ones (a minute), or loops, runs past its deadline.
constexpr auto kDeadline = 10s;
// Rows whose answers run to tens of megabytes or a gigabyte take as long as the machine needs to
// move them, which a busy machine or the sanitizers stretch many times over: they have no
// deadline. What bounds them is their size, held by the marks, the files and the peak memory.
constexpr std::optional<std::chrono::seconds> kBoundBySize = std::nullopt;
// Far past its deadline a row is taken to hang, and the test process ends saying which; a row
// bound by its size only once it has run for most of the test's own time-out.
constexpr int kHangFactor = 3;
constexpr auto kHangWithoutDeadline = 240s;
// What the program may hold of an answer it passes on piece by piece: buffers, never the body. A
// body kept whole passes it: the large picture is larger, the endless one runs to a gigabyte.
constexpr std::int64_t kHeldWhilePassingOn = 100 << 20;
// An answer read into memory may fill the cap before it is given up.
constexpr std::int64_t kHeldUpToTheCap = kLargestAnswerInMemory + kHeldWhilePassingOn;

using Arrange = std::function<void(FaultStage&)>;

struct FaultCase {
  const char* name;
  Arrange arrange;
  std::vector<Text> marks;       // one per listed picture, in album order
  std::vector<Text> messages{};  // every message box shown, in order; each with the error icon
  std::optional<std::chrono::seconds> deadline = kDeadline;
  // The peak memory must grow by less than this over the run; 0: not measured. Only builds
  // without AddressSanitizer measure it.
  std::int64_t peakMemoryGrowthBelow = 0;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class WholeFlowFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WholeFlowFaultTest, FinishesInTimeMarksTrulyAndLosesNothing) {
  const FaultCase& row = GetParam();
  FaultStage stage;
  row.arrange(stage);
  if (IsSkipped()) return;
  stage.prepareDisk();
  const DiskImage before = imageOf(stage.root());

  std::optional<PeakMemoryGrowth> peakMemory;
  if (row.peakMemoryGrowthBelow > 0 && kPeakMemoryTellsWhatIsHeld) {
    peakMemory.emplace();
    ASSERT_TRUE(peakMemory->watching()) << "the kernel refused to start a new peak";
  }
  const auto elapsed = [&] {
    const HangGuard guard(row.name, row.deadline ? kHangFactor * *row.deadline : kHangWithoutDeadline);
    return stage.runWholeFlow();
  }();

  if (row.deadline) {
    EXPECT_LT(elapsed, *row.deadline);
  }
  if (peakMemory) {
    const std::optional<std::int64_t> growth = peakMemory->bytes();
    ASSERT_TRUE(growth.has_value());
    RecordProperty("peakMemoryGrowthBytes", std::to_string(*growth));
    EXPECT_LT(*growth, row.peakMemoryGrowthBelow);
  }
  ASSERT_LE(row.marks.size(), stage.listedAddresses.size());
  const std::vector<std::string> listed(stage.listedAddresses.begin(),
                                        stage.listedAddresses.begin() + static_cast<long>(row.marks.size()));
  EXPECT_EQ(stage.rowAddresses(), listed);
  EXPECT_EQ(stage.marks(), row.marks);

  // The disk as it was, plus exactly the pictures marked saved, each as served.
  DiskImage expected = before;
  for (std::size_t i = 0; i < row.marks.size(); ++i) {
    if (row.marks[i] == kSaved) {
      expected[stage.savedPath(static_cast<int>(i + 1), listed[i])] = stage.servedBodies.at(listed[i]);
    }
  }
  for (const std::string& difference : differences(expected, imageOf(stage.root()))) ADD_FAILURE() << difference;

  EXPECT_EQ(errorMessages(stage.window), row.messages);
  const std::vector<bool> bothCommands{true, false, true, false};
  const std::vector<bool> closedWhileDownloading{true, false, true};
  EXPECT_EQ(stage.window.lockLog(), stage.window.windowClosed() ? closedWhileDownloading : bothCommands);
  EXPECT_EQ(stage.window.callsAfterClose(), 0);
}

// The forum's own faults, switched on in the published post.

Arrange pictureFails(int number, PictureAnswer answer) {
  return [=](FaultStage& stage) { stage.scenario.pictureAnswers[number] = answer; };
}

Arrange albumFails(AlbumFault fault, int afterPicture) {
  return [=](FaultStage& stage) {
    stage.scenario.albumFault = fault;
    stage.scenario.albumFaultAfterPicture = afterPicture;
  };
}

// Answers in place of the forum's, made once the forum runs.

using Answer = std::function<Reply(FaultStage&)>;

Arrange pageAnswers(Answer answer) {
  return [=](FaultStage& stage) { stage.answerPage(answer(stage)); };
}

Arrange pictureAnswers(int number, Answer answer) {
  return [=](FaultStage& stage) { stage.answerPicture(number, answer(stage)); };
}

// The album's first answer lists pictures 1 and 2 as usual; the request after them gets later.
Arrange secondAlbumPage(Answer later) {
  return [=](FaultStage& stage) {
    const auto& addresses = stage.published().pictureAddresses;
    stage.answerAlbum({{"0", stage.albumPage({addresses[0], addresses[1]})}}, later(stage));
  };
}

Reply withEnding(Reply reply, Reply::Ending ending) {
  reply.ending = ending;
  return reply;
}

Reply withHeaderBlockOver5000Bytes(Reply reply) {
  for (int line = 0; line < 60; ++line) {
    reply.headers.emplace_back("X-Filler-" + std::to_string(line), std::string(100, 'f'));
  }
  return reply;
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// What a picture host shows a client it takes for a robot, with 200.
const std::string kVerificationPage =
    "<!DOCTYPE html><html><head><title>\xE7\x99\xBE\xE5\xBA\xA6\xE5\xAE\x89\xE5\x85\xA8\xE9\xAA\x8C\xE8\xAF\x81"
    "</title></head><body><div id=\"verify\"></div></body></html>";

std::string pageOf(FaultStage& stage) { return testsupport::postPage(stage.site().host(), stage.scenario); }

// A megabyte of picture 2's bytes: the piece its large and its never-ending answers repeat.
std::string pictureMegabyte(FaultStage& stage) {
  return testsupport::pictureBytes(stage.published().pictureIds[1], 1u << 20);
}

// The right answer, ending the given way.
Answer pageEnding(Reply::Ending ending) {
  return [ending](FaultStage& stage) { return withEnding(Reply::text(pageOf(stage)), ending); };
}
Answer albumEnding(Reply::Ending ending) {
  return [ending](FaultStage& stage) {
    return withEnding(stage.albumPage(stage.published().pictureAddresses), ending);
  };
}
Answer pictureEnding(Reply::Ending ending) {
  return [ending](FaultStage& stage) { return withEnding(Reply::text(pictureMegabyte(stage), "image/jpeg"), ending); };
}

Reply notFound(FaultStage&) { return Reply::notFound(); }
Reply serverError(FaultStage&) { return Reply::serverError(); }
Reply pageRedirectingToItself(FaultStage& stage) { return Reply::redirect(stage.published().pageUrl); }
Reply pageWithLargeHeaderBlock(FaultStage& stage) { return withHeaderBlockOver5000Bytes(Reply::text(pageOf(stage))); }

Reply pictureRedirectingToItself(FaultStage& stage) {
  return Reply::redirect(stage.published().pictureAddresses[1]);
}
Reply pictureWithLargeHeaderBlock(FaultStage& stage) {
  return withHeaderBlockOver5000Bytes(Reply::text(stage.published().pictureBody(2), "image/jpeg"));
}

// A JSON text whose images sit 10 000 arrays deep.
Reply albumNestedTenThousandDeep(FaultStage&) {
  const int depth = 10'000;
  return Reply::text(R"({"data":{"images":)" + std::string(depth, '[') + std::string(depth, ']') + "}}");
}

// Picture 3 on a second page of the given size, the rest of it the album's title.
Arrange secondAlbumPageOf(std::size_t size) {
  return [size](FaultStage& stage) {
    const auto& addresses = stage.published().pictureAddresses;
    std::string filler(size, 'x');
    stage.answerAlbum({{"0", stage.albumPage({addresses[0], addresses[1]})},
                       {stage.published().pictureIds[1], stage.albumPage({addresses[2]}, std::move(filler))}},
                      stage.noMorePictures());
  };
}

// Picture 2 never ends. The disk takes a gigabyte and a half of writes, past the program's limit
// of one gigabyte for a picture: a program that let picture 2 run on would leave no room for
// picture 3, and still could not fill the machine's own disk.
Arrange endlessPicture() {
  return [](FaultStage& stage) {
    stage.answerPicture(2, pictureEnding(Reply::Ending::Endless)(stage));
    stage.fileSystem = std::make_unique<DiskWithRoom>(std::size_t{3} << 29);
  };
}

// Picture 2 of 128 MB: past the cap for answers held in memory, yet a picture to save whole.
Arrange pictureOf128Megabytes() {
  return [](FaultStage& stage) {
    constexpr int kMegabytes = 128;
    Reply large = Reply::text(pictureMegabyte(stage), "image/jpeg");
    large.repeats = kMegabytes;
    stage.answerPicture(2, large);
    stage.servedBodies[stage.published().pictureAddresses[1]] = repeated(large.body, kMegabytes);
  };
}

Arrange albumRepeatingItsLastPage() {
  return [](FaultStage& stage) { stage.scenario.endlessLastPicture = true; };
}

// The post page with 20 MB of Chinese text between the title and the forum name.
Arrange pageOf20Megabytes() {
  return [](FaultStage& stage) {
    std::string page = pageOf(stage);
    std::string paragraph = "<p>";
    while (paragraph.size() < (20u << 20)) paragraph += "春日花园随拍，";
    page.insert(page.find("<script>"), paragraph + "</p>");
    stage.scenario.pageText = std::move(page);
  };
}

// The network.

Arrange pageOnADeadPort() {
  return [](FaultStage& stage) {
    const testsupport::ForumServer gone;
    stage.pageAddress = gone.httpUrl("/p/" + stage.scenario.threadId);
  };
}

Arrange forumGoneBeforeTheDownload() {
  return [](FaultStage& stage) { stage.beforeDownload = [&stage] { stage.stopForum(); }; };
}

// The forum's TLS side, the album's, shows a certificate signed by a CA the program does not know.
Arrange albumBehindAnUnknownCa() {
  return [](FaultStage& stage) { stage.serverOptions.certificate = testsupport::untrustedServerCertificate(); };
}

// The album lists its pictures as https addresses of a second host whose certificate was signed
// by a CA the program does not know.
Arrange picturesBehindAnUnknownCa() {
  return [](FaultStage& stage) {
    stage.otherServer = std::make_unique<testsupport::ForumServer>(
        testsupport::ServerOptions{.certificate = testsupport::untrustedServerCertificate()});
    const auto& post = stage.published();
    stage.listedAddresses.clear();
    for (int number = 1; number <= stage.scenario.pictureCount; ++number) {
      const std::string& id = post.pictureIds[static_cast<std::size_t>(number - 1)];
      // One padding byte fewer keeps the address at 83 bytes with the longer scheme.
      std::string path = testsupport::picturePath(stage.otherServer->host(), id);
      path.erase(path.find("/p") + 1, 1);
      const std::string address = stage.otherServer->httpsUrl(path);
      const std::string body = post.pictureBody(number);
      stage.otherServer->handle(path, [body](const auto&) { return Reply::text(body, "image/jpeg"); });
      stage.servedBodies[address] = body;
      stage.listedAddresses.push_back(address);
    }
    stage.answerAlbum({{"0", stage.albumPage(stage.listedAddresses)}}, stage.noMorePictures());
  };
}

// Names from the forum.

// The middle picture's address ends in "/../../../" and a name: saved as "02_/../../../<name>",
// and with a folder "02_" in the download folder, the picture would land beside the program
// folder. The forum serves a picture there, so only the program's own check can refuse it.
Arrange addressClimbingOutOfTheFolder() {
  return [](FaultStage& stage) {
    const std::string tail = "/../../../escaped" + std::string(23, 'e') + ".jpg";
    const std::string climbing = stage.site().server().httpUrl("/forum/item" + tail);
    // The address as sent, and as a client that removes its dot segments asks for it.
    for (const std::string& path : {"/forum/item" + tail, tail.substr(tail.rfind('/'))}) {
      stage.site().server().handle(path, [](const auto&) { return Reply::text("escaped", "image/jpeg"); });
    }
    const auto& addresses = stage.published().pictureAddresses;
    stage.listedAddresses = {addresses[0], climbing, addresses[2]};
    stage.servedBodies[climbing] = "escaped";
    // Named after its path's last segment, no id and the extension: inside the folder.
    stage.savedNames[climbing] = ".jpg";
    stage.answerAlbum({{"0", stage.albumPage(stage.listedAddresses)}}, stage.noMorePictures());
    stage.afterSeeding = [&stage] {
      std::filesystem::create_directory(stage.program() / stage.scenario.title / "02_");
    };
  };
}

Arrange titled(std::string title) {
  return [=](FaultStage& stage) {
    stage.scenario.title = title;
    stage.titleNamesAFolder = false;
  };
}

// The disk.

constexpr std::size_t kMountSize = 1u << 20;
constexpr std::size_t kLargePicture = 64u << 10;

Arrange folderRefusingNewFiles() {
  return [](FaultStage& stage) {
    using fixtures::FailingFileSystem;
    stage.fileSystem = std::make_unique<FailingFileSystem>(FailingFileSystem::Step::CreateTemporary);
  };
}

Arrange roomForOneAndAHalfPictures() {
  return [](FaultStage& stage) {
    stage.fileSystem = std::make_unique<DiskWithRoom>(stage.scenario.pictureSize * 3 / 2);
  };
}

Arrange readOnlyMountedProgramFolder() {
  return [](FaultStage& stage) {
    stage.mountProgramFolder(kMountSize);
    stage.afterSeeding = [&stage] { ASSERT_TRUE(stage.mount().makeReadOnly()); };
  };
}

// Fills the mounted program folder up to the room left.
void leaveRoomOnTheMount(FaultStage& stage, std::size_t room) {
  fixtures::writeFile(stage.program() / "filler", std::string(stage.mount().freeBytes() - room, 'f'));
}

// The disk fills after one and a half large pictures: the first is saved, the others do not fit.
Arrange fullMountedProgramFolder() {
  return [](FaultStage& stage) {
    stage.scenario.pictureSize = kLargePicture;
    stage.mountProgramFolder(kMountSize);
    stage.afterSeeding = [&stage] { leaveRoomOnTheMount(stage, kLargePicture + kLargePicture / 2); };
  };
}

// The disk fills in the middle of picture 2, four times the room left. Pictures 1 and 3 are
// small, and 3 fits only once the half-written picture 2 is off the disk.
Arrange mountFillingInTheMiddleOfAPicture() {
  return [](FaultStage& stage) {
    stage.mountProgramFolder(kMountSize);
    const std::string large = testsupport::pictureBytes(stage.published().pictureIds[1], 4 * kLargePicture);
    stage.answerPicture(2, Reply::text(large, "image/jpeg"));
    stage.afterSeeding = [&stage] { leaveRoomOnTheMount(stage, kLargePicture); };
  };
}

// The window.

Arrange closedAfterTheFirstPicture() {
  return [](FaultStage& stage) {
    stage.beforeDownload = [&stage] { stage.window.onPendingEvents([&stage] { stage.window.close(); }); };
  };
}

const std::vector<Text> kAllSaved{kSaved, kSaved, kSaved};
const std::vector<Text> kAllFailed{kFailed, kFailed, kFailed};
const std::vector<Text> kMiddleFailed{kSaved, kFailed, kSaved};
const std::vector<Text> kFirstSaved{kSaved, kFailed, kFailed};
const std::vector<Text> kFirstTwoSaved{kSaved, kSaved};
const std::vector<Text> kNoneListed{};

std::string rowName(const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; }

// A post page that never came is told of; it leaves no title, so the caption is empty and there
// is no folder to save into: the second message.
const std::vector<Text> kNoPageNoFolder{kPostNotFetched, kFolderMessage};

INSTANTIATE_TEST_SUITE_P(
    Network, WholeFlowFaultTest,
    ::testing::Values(FaultCase{"PageOnADeadPort", pageOnADeadPort(), kNoneListed, kNoPageNoFolder},
                      // Three pictures that never reach the forum are the run's limit: it says the forum is gone.
                      FaultCase{"ForumGoneBeforeTheDownload", forumGoneBeforeTheDownload(), kAllFailed,
                                {forumGone(0, 3)}},
                      FaultCase{"AlbumBehindAnUnknownCa", albumBehindAnUnknownCa(), kNoneListed, {incompleteList(0)}},
                      FaultCase{"PicturesBehindAnUnknownCa", picturesBehindAnUnknownCa(), kAllFailed}),
    rowName);

// Half a page is no page: its title is not taken either.
INSTANTIATE_TEST_SUITE_P(
    Page, WholeFlowFaultTest,
    ::testing::Values(FaultCase{"NotFound", pageAnswers(notFound), kNoneListed, kNoPageNoFolder},
                      FaultCase{"ServerError", pageAnswers(serverError), kNoneListed, kNoPageNoFolder},
                      FaultCase{"CutMidBody", pageAnswers(pageEnding(Reply::Ending::CutMidBody)), kNoneListed,
                                kNoPageNoFolder},
                      FaultCase{"Stalls", pageAnswers(pageEnding(Reply::Ending::StallAfterHeaders)), kNoneListed,
                                kNoPageNoFolder},
                      // Given up at the cap for answers held in memory.
                      FaultCase{"Endless", pageAnswers(pageEnding(Reply::Ending::Endless)), kNoneListed, kNoPageNoFolder,
                                kDeadline, kHeldUpToTheCap},
                      FaultCase{"RedirectLoop", pageAnswers(pageRedirectingToItself), kNoneListed, kNoPageNoFolder},
                      FaultCase{"HeaderBlockOver5000Bytes", pageAnswers(pageWithLargeHeaderBlock), kAllSaved},
                      FaultCase{"Of20Megabytes", pageOf20Megabytes(), kAllSaved, {}, kBoundBySize}),
    rowName);

INSTANTIATE_TEST_SUITE_P(
    Album, WholeFlowFaultTest,
    ::testing::Values(
        FaultCase{"NotFoundAtOnce", albumFails(AlbumFault::NotFound, 0), kNoneListed, {incompleteList(0)}},
        FaultCase{"ServerErrorOnSecondPage", albumFails(AlbumFault::ServerError, 2), kFirstTwoSaved,
                  {incompleteList(2)}},
        FaultCase{"CutMidBodyOnSecondPage", albumFails(AlbumFault::CutBody, 2), kFirstTwoSaved, {incompleteList(2)}},
        // An answer that is no JSON at all is no album page, whatever its status: the list is short.
        FaultCase{"NotJsonOnSecondPage", albumFails(AlbumFault::NotJson, 2), kFirstTwoSaved, {incompleteList(2)}},
        FaultCase{"NestedTenThousandDeepOnSecondPage", secondAlbumPage(albumNestedTenThousandDeep), kFirstTwoSaved,
                  {incompleteList(2)}},
        FaultCase{"StallsOnSecondPage", secondAlbumPage(albumEnding(Reply::Ending::StallAfterHeaders)), kFirstTwoSaved,
                  {incompleteList(2)}},
        FaultCase{"EndlessSecondPage", secondAlbumPage(albumEnding(Reply::Ending::Endless)), kFirstTwoSaved,
                  {incompleteList(2)}, kDeadline, kHeldUpToTheCap},
        FaultCase{"SecondPageOf20Megabytes", secondAlbumPageOf(20u << 20), kAllSaved, {}, kBoundBySize},
        // Past the cap for answers held in memory: that page fails like a broken one.
        FaultCase{"SecondPageOf50Megabytes", secondAlbumPageOf(50u << 20), kFirstTwoSaved, {incompleteList(2)},
                  kBoundBySize},
        FaultCase{"RepeatsItsLastPage", albumRepeatingItsLastPage(), kAllSaved}),
    rowName);

INSTANTIATE_TEST_SUITE_P(
    Picture, WholeFlowFaultTest,
    ::testing::Values(FaultCase{"NotFound", pictureFails(2, PictureAnswer::NotFound), kMiddleFailed},
                      FaultCase{"ServerError", pictureFails(2, PictureAnswer::ServerError), kMiddleFailed},
                      FaultCase{"CutMidBody", pictureFails(2, PictureAnswer::CutBody), kMiddleFailed},
                      FaultCase{"Stalls", pictureFails(2, PictureAnswer::Stall), kMiddleFailed},
                      FaultCase{"Drips", pictureAnswers(2, pictureEnding(Reply::Ending::Drip)), kMiddleFailed},
                      // Ended by the program at its limit for one picture: the forum never stops.
                      FaultCase{"Endless", endlessPicture(), kMiddleFailed, {}, kBoundBySize,
                                kHeldWhilePassingOn},
                      FaultCase{"Of128Megabytes", pictureOf128Megabytes(), kAllSaved, {}, kBoundBySize,
                                kHeldWhilePassingOn},
                      FaultCase{"RedirectLoop", pictureAnswers(2, pictureRedirectingToItself), kMiddleFailed},
                      FaultCase{"HeaderBlockOver5000Bytes", pictureAnswers(2, pictureWithLargeHeaderBlock), kAllSaved},
                      FaultCase{"AddressClimbingOutOfTheFolder", addressClimbingOutOfTheFolder(), kAllSaved}),
    rowName);

// Picture 2 answered with 200 and body, labelled type: saved as it came when it is a picture,
// whatever the label; marked × and the earlier run's file kept when it is none.
Arrange pictureAnsweredWith(std::string body, std::string type) {
  return [=](FaultStage& stage) {
    stage.answerPicture(2, Reply::text(body, type));
    stage.servedBodies[stage.published().pictureAddresses[1]] = body;
  };
}

// Picture 2's host shows a verification page once, then the picture.
Arrange verificationPageOnce() {
  return [](FaultStage& stage) {
    const std::string picture = stage.published().pictureBody(2);
    auto answers = std::make_shared<int>(0);
    const std::string path = testsupport::picturePath(stage.site().host(), stage.published().pictureIds[1]);
    stage.site().server().handle(path, [answers, picture](const auto&) {
      return ++*answers == 1 ? Reply::text(kVerificationPage, "text/html; charset=utf-8")
                             : Reply::text(picture, "image/jpeg");
    });
  };
}

// The first bytes of the picture formats the forum's hosts serve, padded to a body.
std::string pictureOpening(std::string signature) {
  signature.resize(600, '\x5A');
  return signature;
}

INSTANTIATE_TEST_SUITE_P(
    Answer, WholeFlowFaultTest,
    ::testing::Values(
        FaultCase{"Png", pictureAnsweredWith(pictureOpening(std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16)),
                                             "image/png"),
                  kAllSaved},
        FaultCase{"Gif", pictureAnsweredWith(pictureOpening("GIF89a"), "image/gif"), kAllSaved},
        FaultCase{"Webp", pictureAnsweredWith(pictureOpening(std::string("RIFF\x58\x02\0\0WEBPVP8 ", 16)), "image/webp"),
                  kAllSaved},
        FaultCase{"JpegAsOctetStream", pictureAnsweredWith(pictureOpening("\xFF\xD8\xFF\xE0"), "application/octet-stream"),
                  kAllSaved},
        FaultCase{"JpegAsTextPlain", pictureAnsweredWith(pictureOpening("\xFF\xD8\xFF\xE0"), "text/plain"), kAllSaved},
        FaultCase{"Svg",
                  pictureAnsweredWith("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
                                      "image/svg+xml"),
                  kAllSaved},
        FaultCase{"HtmlPage", pictureAnsweredWith(kVerificationPage, "text/html; charset=utf-8"), kMiddleFailed},
        FaultCase{"Empty", pictureFails(2, PictureAnswer::Empty), kMiddleFailed},
        FaultCase{"HtmlLabelledAsJpeg", pictureAnsweredWith(kVerificationPage, "image/jpeg"), kMiddleFailed},
        FaultCase{"JsonError", pictureAnsweredWith(R"({"no":110,"error":"need verify"})", "application/json"),
                  kMiddleFailed},
        // Read no further than its first bytes: a page that never ends is given up at once.
        FaultCase{"EndlessHtmlLabelledAsJpeg",
                  pictureAnswers(2, [](FaultStage&) { return withEnding(Reply::text(kVerificationPage, "image/jpeg"),
                                                                        Reply::Ending::Endless); }),
                  kMiddleFailed},
        FaultCase{"VerificationPageOnce", verificationPageOnce(), kAllSaved}),
    rowName);

// A title that cannot name one folder inside the program's: the message, and every picture failed.
INSTANTIATE_TEST_SUITE_P(
    Title, WholeFlowFaultTest,
    ::testing::Values(FaultCase{"ParentFolder", titled(".."), kAllFailed, {kFolderMessage}},
                      FaultCase{"WithASlash", titled("a/b"), kAllFailed, {kFolderMessage}},
                      FaultCase{"WithControlBytes", titled("春日\x01\x1b[31m\x7f花园"), kAllFailed, {kFolderMessage}}),
    rowName);

// A title longer than a folder name may be: the folder takes its first characters, the same ones
// the earlier run's folder took, and every picture is saved there.
Arrange titledWithFolder(std::string title, std::string folder) {
  return [=](FaultStage& stage) {
    stage.scenario.title = title;
    stage.folderName = folder;
  };
}

INSTANTIATE_TEST_SUITE_P(
    LongTitle, WholeFlowFaultTest,
    ::testing::Values(FaultCase{"Of300CjkCharacters", titledWithFolder(repeated("图", 300), repeated("图", 85)),
                                kAllSaved}),
    rowName);

INSTANTIATE_TEST_SUITE_P(
    Disk, WholeFlowFaultTest,
    ::testing::Values(FaultCase{"ProgramFolderRefusesNewFiles", folderRefusingNewFiles(), kAllFailed},
                      FaultCase{"RoomForOneAndAHalfPictures", roomForOneAndAHalfPictures(), kFirstSaved},
                      FaultCase{"ReadOnlyMount", readOnlyMountedProgramFolder(), kAllFailed},
                      FaultCase{"FullMount", fullMountedProgramFolder(), kFirstSaved},
                      FaultCase{"FullMountInTheMiddleOfAPicture", mountFillingInTheMiddleOfAPicture(), kMiddleFailed}),
    rowName);

INSTANTIATE_TEST_SUITE_P(Window, WholeFlowFaultTest,
                         ::testing::Values(FaultCase{"ClosedAfterTheFirstPicture", closedAfterTheFirstPicture(),
                                                     {kSaved, kUnmarked, kUnmarked}}),
                         rowName);

}  // namespace
}  // namespace postpics::faults
