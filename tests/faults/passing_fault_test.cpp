// The whole flow, Analyse and then download all, against a forum whose post page, second album
// page or second picture meets a fault on its way. A passing fault costs a try and nothing else:
// the user sees exactly what a healthy forum gives. A final one, or a fault that outlasts the
// tries, is told as before: the picture marked ×, the list said to be incomplete.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "disk_image.h"
#include "expected_texts.h"
#include "fault_stage.h"
#include "hang_guard.h"
#include "support/forum_pages.h"
#include "support/forum_pictures.h"

namespace postpics::faults {
namespace {

using namespace std::chrono_literals;
using testsupport::CutPoint;
using testsupport::Fault;
using testsupport::RecordedRequest;

// "相册未能全部取得，列表不完整，只有2张图片!"
const Text kListOfTwoIncomplete = incompleteList(2);

// Every try of a faulted request waits milliseconds here; a stalled or silent one waits out the
// second the tests' stall window lasts. A row still running after this hangs, and the test
// process ends saying which.
constexpr auto kHangsAfter = 120s;

// Which request of the flow meets the fault.
enum class Target { PostPage, SecondAlbumPage, SecondPicture };

const char* nameOf(Target target) {
  switch (target) {
    case Target::PostPage: return "PostPage";
    case Target::SecondAlbumPage: return "SecondAlbumPage";
    case Target::SecondPicture: return "SecondPicture";
  }
  return "";
}

void PrintTo(Target target, std::ostream* out) { *out << nameOf(target); }

// The request a row's fault is for, by what the forum sees of it.
testsupport::RequestMatcher matcherFor(Target target, FaultStage& stage) {
  const testsupport::PublishedPost& post = stage.published();
  switch (target) {
    case Target::PostPage: {
      const std::string page = "/p/" + post.scenario.threadId;
      return [page](const RecordedRequest& request) { return request.path == page; };
    }
    case Target::SecondAlbumPage: {
      const std::string afterSecond = post.pictureIds[1];
      return [afterSecond](const RecordedRequest& request) {
        return request.path == testsupport::ForumSite::kAlbumPath && request.queryValue("pic_id") == afterSecond;
      };
    }
    case Target::SecondPicture: {
      const std::string picture = testsupport::picturePath(stage.site().host(), post.pictureIds[1]);
      return [picture](const RecordedRequest& request) { return request.path == picture; };
    }
  }
  return {};
}

// A request of the forum's log as the expected order names it: the album's by the picture it
// asks after, the others by path.
std::string requestName(const RecordedRequest& request) {
  if (request.path == testsupport::ForumSite::kAlbumPath) return "album after " + request.queryValue("pic_id");
  return request.path;
}

std::vector<std::string> loggedRequests(FaultStage& stage) {
  std::vector<std::string> names;
  for (const RecordedRequest& request : stage.site().server().requests()) names.push_back(requestName(request));
  return names;
}

// The requests of the three-picture post (two pictures to an album page) in the order a healthy
// forum gets them, the target's repeated tries times. A target that fails for good ends what
// depends on it: a post page the listing, an album page the pages after it.
std::vector<std::string> expectedRequests(FaultStage& stage, Target target, int tries, bool targetFails) {
  const testsupport::PublishedPost& post = stage.published();
  std::vector<std::string> names;
  const auto add = [&names](const std::string& name, bool targeted, int times) {
    for (int time = 0; time < (targeted ? times : 1); ++time) names.push_back(name);
  };
  add("/p/" + post.scenario.threadId, target == Target::PostPage, tries);
  if (target == Target::PostPage && targetFails) return names;
  add("album after 0", false, 1);
  add("album after " + post.pictureIds[1], target == Target::SecondAlbumPage, tries);
  const int listed = target == Target::SecondAlbumPage && targetFails ? 2 : 3;
  if (listed == 3) add("album after " + post.pictureIds[2], false, 1);
  for (int number = 1; number <= listed; ++number) {
    const std::string& id = post.pictureIds[static_cast<std::size_t>(number - 1)];
    add(testsupport::picturePath(stage.site().host(), id), target == Target::SecondPicture && number == 2, tries);
  }
  return names;
}

// Whether the row showed, at some point of its fetch, that it waited for another try.
bool showedAWait(const testing::WatchedWindow& window, int row) {
  for (const MemoryWindow::ShownFetch& shown : window.fetchesShown()) {
    if (shown.row == row && shown.progress.waitingToRetry) return true;
  }
  return false;
}

// The run of a row: the stage set, the fault armed, the disk seeded; the image of the disk before.
class FaultyRun {
 public:
  FaultyRun(Target target, const Fault& fault, int times, const std::function<void(FaultStage&)>& arrange = {}) {
    if (arrange) arrange(stage);
    stage.site().server().failNext(matcherFor(target, stage), fault, times);
    stage.prepareDisk();
    before = imageOf(stage.root());
    const HangGuard guard(nameOf(target), kHangsAfter);
    stage.runWholeFlow();
  }

  // The disk as it was, plus the pictures of these rows (from 0) as the forum serves them.
  DiskImage withPictures(const std::vector<int>& rows) {
    DiskImage expected = before;
    for (const int row : rows) {
      const std::string& address = stage.listedAddresses[static_cast<std::size_t>(row)];
      expected[stage.savedPath(row + 1, address)] = stage.servedBodies.at(address);
    }
    return expected;
  }

  FaultStage stage;
  DiskImage before;
};

void expectDisk(const DiskImage& expected, FaultyRun& run) {
  for (const std::string& difference : differences(expected, imageOf(run.stage.root()))) ADD_FAILURE() << difference;
}

// ---- Passing faults: the clean result, one try more for each time the fault came ----

struct PassingFault {
  const char* name;
  Fault fault;
  int times;  // the fault's answers before a healthy one
  // The next try waits its turn, and the picture's row shows it. A kept connection the forum
  // closes unanswered is no fault of the request's: it goes out again at once.
  bool waits = true;
};
void PrintTo(const PassingFault& c, std::ostream* out) { *out << c.name; }

class PassingFaultTest : public ::testing::TestWithParam<std::tuple<Target, PassingFault>> {};

TEST_P(PassingFaultTest, GivesExactlyTheCleanResultAfterTheTriesItTook) {
  const auto& [target, passing] = GetParam();
  FaultyRun run(target, passing.fault, passing.times);
  FaultStage& stage = run.stage;

  EXPECT_EQ(stage.rowAddresses(), stage.listedAddresses);
  EXPECT_EQ(stage.marks(), (std::vector<Text>{kSaved, kSaved, kSaved}));
  expectDisk(run.withPictures({0, 1, 2}), run);
  EXPECT_EQ(stage.window.clipboard(), testsupport::albumAnswer(stage.published().scenario, {}, {}, true));
  EXPECT_TRUE(stage.window.messages().empty());
  EXPECT_EQ(stage.window.lockLog(), (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(loggedRequests(stage), expectedRequests(stage, target, 1 + passing.times, false));
  if (target == Target::SecondPicture && passing.waits) {
    EXPECT_TRUE(showedAWait(stage.window, 1));
  }
}

// A date in the past asks for no wait at all, as a wait of "0" seconds does: the tests take no
// seconds, and the request still goes out again.
const PassingFault kPassingFaults[] = {
    {"ResetBeforeTheBody", Fault::reset(CutPoint::BeforeBody), 1},
    {"ResetMidBody", Fault::reset(CutPoint::MidBody), 1},
    {"ResetOneByteShort", Fault::reset(CutPoint::OneByteShort), 1},
    {"ResetTwice", Fault::reset(CutPoint::MidBody), 2},
    {"ClosedBeforeTheAnnouncedEnd", Fault::earlyClose(CutPoint::MidBody), 1},
    {"ClosedWithoutAnswer", Fault::closeWithoutAnswer(), 1, false},
    {"Busy503RetryAfterSeconds", Fault::busy(503, "0"), 1},
    {"Busy503RetryAfterADate", Fault::busy(503, testsupport::kLastModified), 1},
    {"Busy503Twice", Fault::busy(503), 2},
    {"TooManyRequests429", Fault::busy(429), 1},
    {"ServerError500", Fault::busy(500), 1},
    {"NoAnswer", Fault::silence(), 1},
    {"StalledMidBody", Fault::stall(CutPoint::MidBody), 1},
};

// Each fault of a table, met by each target in turn.
template <typename FaultRow, std::size_t rows>
auto everyTargetMeeting(const FaultRow (&faults)[rows]) {
  return ::testing::Combine(::testing::Values(Target::PostPage, Target::SecondAlbumPage, Target::SecondPicture),
                            ::testing::ValuesIn(faults));
}

template <typename FaultRow>
std::string rowName(const ::testing::TestParamInfo<std::tuple<Target, FaultRow>>& info) {
  return std::string(nameOf(std::get<0>(info.param))) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Faults, PassingFaultTest, everyTargetMeeting(kPassingFaults), rowName<PassingFault>);

// ---- Final faults, and faults that outlast the tries ----

struct LastingFault {
  const char* name;
  Fault fault;
  int times;
  int tries;  // the requests the target gets in all
};
void PrintTo(const LastingFault& c, std::ostream* out) { *out << c.name; }

class LastingFaultTest : public ::testing::TestWithParam<std::tuple<Target, LastingFault>> {};

TEST_P(LastingFaultTest, IsToldAsAFailureAfterItsTries) {
  const auto& [target, lasting] = GetParam();
  FaultyRun run(target, lasting.fault, lasting.times);
  FaultStage& stage = run.stage;

  EXPECT_EQ(loggedRequests(stage), expectedRequests(stage, target, lasting.tries, true));
  const auto& addresses = stage.listedAddresses;
  switch (target) {
    case Target::PostPage:
      // No title either, so no folder to save into.
      EXPECT_TRUE(stage.rowAddresses().empty());
      EXPECT_EQ(errorMessages(stage.window), (std::vector<Text>{kPostNotFetched, kFolderMessage}));
      expectDisk(run.before, run);
      break;
    case Target::SecondAlbumPage:
      EXPECT_EQ(stage.rowAddresses(), (std::vector<std::string>{addresses[0], addresses[1]}));
      EXPECT_EQ(stage.marks(), (std::vector<Text>{kSaved, kSaved}));
      EXPECT_EQ(errorMessages(stage.window), std::vector<Text>{kListOfTwoIncomplete});
      expectDisk(run.withPictures({0, 1}), run);
      break;
    case Target::SecondPicture:
      EXPECT_EQ(stage.rowAddresses(), addresses);
      EXPECT_EQ(stage.marks(), (std::vector<Text>{kSaved, kFailed, kSaved}));
      EXPECT_TRUE(stage.window.messages().empty());
      expectDisk(run.withPictures({0, 2}), run);  // the earlier run's second picture stays
      break;
  }
  EXPECT_EQ(stage.window.lockLog(), (std::vector<bool>{true, false, true, false}));
}

int triesOfEveryRequest() { return RetryPolicy{}.maxTries; }

const LastingFault kLastingFaults[] = {
    {"NotFound", Fault::withStatus(404), 1, 1},
    {"NotFoundCutShort", Fault::withCutStatus(404), 1, 1},
    {"ForbiddenCutShort", Fault::withCutStatus(403), 1, 1},
    {"Gone", Fault::withStatus(410), 1, 1},
    {"RetryAfterAnHour", Fault::busy(503, "3600"), 1, 1},
    {"BusyEveryTry", Fault::busy(503), triesOfEveryRequest(), triesOfEveryRequest()},
    {"ResetEveryTry", Fault::reset(CutPoint::MidBody), triesOfEveryRequest(), triesOfEveryRequest()},
    // A forum that stalled once is given one more try, not all of them.
    {"StalledTwice", Fault::stall(CutPoint::MidBody), 2, 2},
};

INSTANTIATE_TEST_SUITE_P(Faults, LastingFaultTest, everyTargetMeeting(kLastingFaults), rowName<LastingFault>);

// ---- A picture cut short: the rest asked for, or the whole again, and the file exact ----

struct ResumeCase {
  const char* name;
  testsupport::Versioning versioning;  // of the picture's path
  bool asksForTheRest;                 // the second try carries a Range from where the first stopped
};
void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

class ResumedPictureTest : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(ResumedPictureTest, IsSavedByteForByteWhateverTheServerMakesOfTheRange) {
  std::string picturePath;
  FaultyRun run(Target::SecondPicture, Fault::reset(CutPoint::MidBody), 1, [&](FaultStage& stage) {
    picturePath = testsupport::picturePath(stage.site().host(), stage.published().pictureIds[1]);
    stage.site().server().version(picturePath, GetParam().versioning);
  });
  FaultStage& stage = run.stage;

  EXPECT_EQ(stage.marks(), (std::vector<Text>{kSaved, kSaved, kSaved}));
  expectDisk(run.withPictures({0, 1, 2}), run);
  const std::vector<RecordedRequest> tries = stage.site().server().requestsTo(picturePath);
  ASSERT_EQ(tries.size(), 2u);
  EXPECT_FALSE(tries[0].hasHeader("Range"));
  const std::size_t cutAt = stage.scenario.pictureSize / 2;  // the half the first try got
  EXPECT_EQ(tries[1].header("Range"), GetParam().asksForTheRest ? "bytes=" + std::to_string(cutAt) + "-" : "");
  EXPECT_EQ(tries[1].hasHeader("If-Range"), GetParam().asksForTheRest);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ResumedPictureTest,
    ::testing::Values(ResumeCase{"RangeHonoured", {.strongEtag = true, .honourRanges = true}, true},
                      ResumeCase{"RangeIgnored", {.strongEtag = true}, true},
                      ResumeCase{"VersionChanged", {.strongEtag = true, .newEtagEachAnswer = true, .honourRanges = true},
                                 true},
                      ResumeCase{"LastModifiedOnly", {.lastModified = true, .honourRanges = true}, true},
                      ResumeCase{"NoValidator", {.honourRanges = true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postpics::faults
