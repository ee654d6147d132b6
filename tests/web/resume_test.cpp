// A picture cut on its way is resumed where it stopped when the forum names its version, and
// started over when it cannot or will not send the rest; the file always ends up byte for byte
// the picture.

#include <optional>
#include <string>

#include "pattern_body.h"
#include "picture_file.h"
#include "web/http_request.h"
#include "wire_fixture.h"

namespace postpics {
namespace {

using testsupport::CutPoint;
using testsupport::Fault;
using testsupport::RecordedRequest;
using testsupport::Reply;
using testsupport::Versioning;

// The single path the fixture serves the picture at.
constexpr char kPath[] = "/picture";
// With 40000 bytes the expected Range starts in the first test are 20000 and 30000.
constexpr std::size_t kSize = 40000;

// Registers a handler giving body_ as image/jpeg at kPath; each case adds versioning and faults on
// top of it.
class ResumeTest : public WireTest {
 protected:
  ResumeTest() {
    server_.handle(kPath, [this](const RecordedRequest&) { return Reply::text(body_, "image/jpeg"); });
  }
  // A patternBody, so a lost, doubled or shifted piece of a resumed file fails the comparison.
  const std::string body_ = patternBody(kSize);
};

TEST_F(ResumeTest, ACutPictureEndsUpWholeWhateverTheForumDoesWithRanges) {
  const std::string lastModified = testsupport::kLastModified;
  struct Case {
    const char* name;
    Versioning versioning;
    int cuts;                           // mid-body resets before the whole arrives
    std::vector<std::string> ranges;    // the Range line of each try after the first; "" for none
    std::vector<std::string> ifRanges;  // and its If-Range
    int restarts;                       // times the file was started over
  };
  // The expected Range starts assume each mid-body cut lands half-way through what that answer
  // sends: 20000 of 40000, then 20000 + 10000 = 30000 within the remaining 20000.
  const std::string half = std::to_string(kSize / 2);
  const std::string threeQuarters = std::to_string(kSize / 2 + kSize / 4);
  // Where the rest comes as a whole body instead of a part (ranges ignored, a new ETag, no
  // validator), the file is started over once. With no validator the second try carries neither
  // Range nor If-Range, both expected empty.
  const Case cases[] = {
      {"ranges honoured, strong ETag", {.strongEtag = true, .honourRanges = true}, 1,
       {"bytes=" + half + "-"}, {"\"v1\""}, 0},
      {"ranges honoured, cut twice", {.strongEtag = true, .honourRanges = true}, 2,
       {"bytes=" + half + "-", "bytes=" + threeQuarters + "-"}, {"\"v1\"", "\"v1\""}, 0},
      {"ranges honoured, Last-Modified only", {.lastModified = true, .honourRanges = true}, 1,
       {"bytes=" + half + "-"}, {lastModified}, 0},
      {"ETag preferred to Last-Modified", {.strongEtag = true, .lastModified = true, .honourRanges = true}, 1,
       {"bytes=" + half + "-"}, {"\"v1\""}, 0},
      {"ranges ignored: 200 and the whole", {.strongEtag = true}, 1, {"bytes=" + half + "-"}, {"\"v1\""}, 1},
      {"ETag changed: the whole again", {.strongEtag = true, .newEtagEachAnswer = true, .honourRanges = true}, 1,
       {"bytes=" + half + "-"}, {"\"v1\""}, 1},
      {"no validator: a fresh fetch", {.honourRanges = true}, 1, {""}, {""}, 1},
  };
  for (const Case& c : cases) {
    // Clearing the recorded requests lets the counts and Range checks see only this case's tries;
    // versioning and the number of cuts are set before the request goes out.
    server_.clearRequests();
    server_.version(kPath, c.versioning);
    server_.failNext(kPath, Fault::reset(CutPoint::MidBody), c.cuts);
    PictureFile file;
    HttpExchange exchange;
    // This test goes over TLS; the later ones use plain HTTP.
    const HttpResponse response = performHttpRequest(server_.httpsUrl(kPath), exchange, file.sink(), file.restart());

    EXPECT_TRUE(response.outcome.completed) << c.name;
    // Compared with EXPECT_TRUE so a mismatch prints the byte count rather than 40000 bytes of
    // body.
    EXPECT_TRUE(file.bytes == body_) << c.name << ": " << file.bytes.size() << " bytes";
    EXPECT_EQ(file.restarts, c.restarts) << c.name;
    const auto requests = server_.requestsTo(kPath);
    // One request for the first try plus one per expected Range; the first never carries a Range.
    ASSERT_EQ(requests.size(), c.ranges.size() + 1) << c.name;
    EXPECT_FALSE(requests[0].hasHeader("Range")) << c.name;
    for (std::size_t i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(requests[i + 1].header("Range"), c.ranges[i]) << c.name << ", try " << i + 2;
      EXPECT_EQ(requests[i + 1].header("If-Range"), c.ifRanges[i]) << c.name << ", try " << i + 2;
    }
  }
}

// A host that cuts the first answer and then gets the rest wrong in one way or another: the file
// is the picture, byte for byte, or there is none. Never anything between.
TEST_F(ResumeTest, AWrongResumeNeverLeavesAWrongFile) {
  constexpr std::size_t kPictureSize = 4000;  // small, so that 200-byte parts stay few
  const std::string first = patternBody(kPictureSize);
  // A second version of the picture, which the replaced cases expect the file to hold after one
  // restart.
  const std::string replaced = testsupport::bodyOfVersion(first, 2);
  // Replaces the fixture's handler, so this test's picture is the 4000-byte first.
  server_.handle(kPath, [&first](const RecordedRequest&) { return Reply::text(first, "image/jpeg"); });
  // Matches only requests asking for the rest, so a fault bound to it skips the first try.
  const testsupport::RequestMatcher resumed = [](const RecordedRequest& request) {
    return request.path == kPath && request.hasHeader("Range");
  };
  const Fault cutHalfWay = Fault::reset(CutPoint::MidBody);
  const Fault everyByteButNoLastChunk = Fault::chunkedWithoutLastChunk();
  constexpr Versioning kHonest{.strongEtag = true, .honourRanges = true};
  // The retry cap from the transfer settings: the request count expected when no try can succeed.
  const int maxTries = transferSettings().retry.maxTries;
  struct Case {
    const char* name;
    Versioning versioning;
    Fault firstAnswer;
    std::optional<Fault> resumedAnswer;  // once, in place of the first answer to a Range
    const std::string* picture;          // what the file must be; null: there must be none
    int restarts;
    int requests;
  };
  // Copies the honest versioning and applies one change, so each row differs from kHonest only in
  // the fields its lambda sets.
  auto with = [kHonest](auto change) {
    Versioning versioning = kHonest;
    change(versioning);
    return versioning;
  };
  // Worked counts: with parts capped at 200 bytes, the first try sends 2000 of 4000 and the rest
  // needs 2000 / 200 = 10 parts, 11 requests in all. A part that starts early, changes its total
  // or carries a weak ETag costs one restart and a third request.
  const Case cases[] = {
      {"a proper 206 for the rest", kHonest, cutHalfWay, {}, &first, 0, 2},
      {"every 206 capped at 200 bytes", with([](Versioning& v) { v.partCap = 200; }), cutHalfWay, {}, &first, 0,
       1 + static_cast<int>(kPictureSize / 2 / 200)},
      {"replaced, If-Range ignored: a 206 of the new version",
       with([](Versioning& v) { v.replacedAfter = 1, v.ignoreIfRange = true; }), cutHalfWay, {}, &replaced, 1, 3},
      {"a 206 of the first 600 bytes to a request without Range", with([](Versioning& v) { v.unaskedPart = 600; }),
       cutHalfWay, {}, nullptr, 0, maxTries},
      {"chunked, every byte but no last chunk, then 416 for the rest", kHonest, everyByteButNoLastChunk, {}, &first, 0,
       2},
      {"a 206 that starts 100 bytes early", with([](Versioning& v) { v.partStartsEarlier = 100; }), cutHalfWay, {},
       &first, 1, 3},
      {"a 206 whose total changed", with([](Versioning& v) { v.misstatedTotal = 1; }), cutHalfWay, {}, &first, 1, 3},
      {"a 206 with a weak ETag", with([](Versioning& v) { v.weakEtagOnParts = true; }), cutHalfWay, {}, &first, 1, 3},
      {"a weak ETag only: no Range at all", {.honourRanges = true, .weakEtag = true}, cutHalfWay, {}, &first, 1, 2},
      {"416 without Content-Range for the bytes past the end",
       with([](Versioning& v) { v.bareRangeNotSatisfiable = true; }), everyByteButNoLastChunk, {}, &first, 1, 3},
      {"416 with Content-Range for a range inside the picture", with([](Versioning& v) { v.refuseRanges = true; }),
       cutHalfWay, {}, &first, 1, 3},
      {"a 203 to the request for the rest", kHonest, cutHalfWay, Fault::withStatus(203), &first, 0, 3},
      {"a 204 to the request for the rest", kHonest, cutHalfWay, Fault::withStatus(204), &first, 0, 3},
      {"a 203 to every request for the rest", kHonest, cutHalfWay, Fault::withStatus(203), nullptr, 0, maxTries},
      {"Range honoured, If-Range ignored, Last-Modified only",
       {.lastModified = true, .honourRanges = true, .replacedAfter = 1, .ignoreIfRange = true}, cutHalfWay, {},
       &replaced, 1, 3},
  };
  for (const Case& c : cases) {
    server_.clearRequests();
    server_.clearFaults();
    server_.version(kPath, c.versioning);
    server_.failNext(kPath, c.firstAnswer);
    // Only rows expecting no file bind the resumed fault to every try, maxTries times; the others
    // meet it once, so a later try can finish.
    const bool everyTime = c.picture == nullptr && c.resumedAnswer;
    if (c.resumedAnswer) server_.failNext(resumed, *c.resumedAnswer, everyTime ? maxTries : 1);
    PictureFile file;
    HttpExchange exchange;
    const HttpResponse response = performHttpRequest(server_.httpUrl(kPath), exchange, file.sink(), file.restart());

    if (c.picture == nullptr) {
      EXPECT_FALSE(response.outcome.completed) << c.name;
    } else {
      EXPECT_TRUE(response.outcome.completed) << c.name;
      // A finished outcome reports 200 even when its last bytes came in a 206.
      EXPECT_EQ(response.outcome.status, 200) << c.name;
      EXPECT_TRUE(file.bytes == *c.picture) << c.name << ": " << file.bytes.size() << " bytes";
    }
    // Restarts and request counts are checked on failures too: the unasked 600-byte part ends
    // after maxTries requests with no restart.
    EXPECT_EQ(file.restarts, c.restarts) << c.name;
    EXPECT_EQ(server_.requestsTo(kPath).size(), static_cast<std::size_t>(c.requests)) << c.name;
  }
}

TEST_F(ResumeTest, AFileThatCannotStartOverEndsTheRequest) {
  server_.failNext(kPath, Fault::reset(CutPoint::MidBody));
  // No versioning is set, so the cut picture could only be started over, which this file refuses;
  // the request ends after its single try.
  PictureFile file{.canRestart = false};
  HttpExchange exchange;
  const HttpResponse response = performHttpRequest(server_.httpUrl(kPath), exchange, file.sink(), file.restart());
  EXPECT_FALSE(response.outcome.completed);
  EXPECT_EQ(server_.requestsTo(kPath).size(), 1u) << "with no version to resume and no way to start over";
}

TEST_F(ResumeTest, ABusyAnswerBetweenPartsKeepsItsPageOutOfTheFile) {
  // A strong ETag and honoured ranges allow resuming; the two faults give the first answer a
  // mid-body cut and the second a 503 with Retry-After 0.
  server_.version(kPath, {.strongEtag = true, .honourRanges = true});
  server_.failNext(kPath, Fault::reset(CutPoint::MidBody));
  server_.failNext(kPath, Fault::busy(503, "0"));
  // Resuming must not need a restart: the busy page never reaches the file.
  PictureFile file{.canRestart = false};
  HttpExchange exchange;
  const HttpResponse response = performHttpRequest(server_.httpUrl(kPath), exchange, file.sink(), file.restart());
  EXPECT_TRUE(response.outcome.completed);
  EXPECT_TRUE(file.bytes == body_) << file.bytes.size() << " bytes";
  const auto requests = server_.requestsTo(kPath);
  ASSERT_EQ(requests.size(), 3u);
  // The busy answer added nothing to the file, so the third try asks for the same rest as the
  // second.
  EXPECT_EQ(requests[2].header("Range"), requests[1].header("Range")) << "the rest is asked for again";
}

}  // namespace
}  // namespace postpics
