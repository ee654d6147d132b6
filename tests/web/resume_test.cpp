// A picture cut on its way is resumed where it stopped when the forum names its version, and
// started over when it cannot or will not send the rest; the file always ends up byte for byte
// the picture.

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

constexpr char kPath[] = "/picture";
constexpr std::size_t kSize = 40000;

class ResumeTest : public WireTest {
 protected:
  ResumeTest() {
    server_.handle(kPath, [this](const RecordedRequest&) { return Reply::text(body_, "image/jpeg"); });
  }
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
  const std::string half = std::to_string(kSize / 2);
  const std::string threeQuarters = std::to_string(kSize / 2 + kSize / 4);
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
    server_.clearRequests();
    server_.version(kPath, c.versioning);
    server_.failNext(kPath, Fault::reset(CutPoint::MidBody), c.cuts);
    PictureFile file;
    HttpExchange exchange;
    const HttpResponse response = performHttpRequest(server_.httpsUrl(kPath), exchange, file.sink(), file.restart());

    EXPECT_TRUE(response.outcome.completed) << c.name;
    EXPECT_TRUE(file.bytes == body_) << c.name << ": " << file.bytes.size() << " bytes";
    EXPECT_EQ(file.restarts, c.restarts) << c.name;
    const auto requests = server_.requestsTo(kPath);
    ASSERT_EQ(requests.size(), c.ranges.size() + 1) << c.name;
    EXPECT_FALSE(requests[0].hasHeader("Range")) << c.name;
    for (std::size_t i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(requests[i + 1].header("Range"), c.ranges[i]) << c.name << ", try " << i + 2;
      EXPECT_EQ(requests[i + 1].header("If-Range"), c.ifRanges[i]) << c.name << ", try " << i + 2;
    }
  }
}

TEST_F(ResumeTest, AFileThatCannotStartOverEndsTheRequest) {
  server_.failNext(kPath, Fault::reset(CutPoint::MidBody));
  PictureFile file{.canRestart = false};
  HttpExchange exchange;
  const HttpResponse response = performHttpRequest(server_.httpUrl(kPath), exchange, file.sink(), file.restart());
  EXPECT_FALSE(response.outcome.completed);
  EXPECT_EQ(server_.requestsTo(kPath).size(), 1u) << "with no version to resume and no way to start over";
}

TEST_F(ResumeTest, ABusyAnswerBetweenPartsKeepsItsPageOutOfTheFile) {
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
  EXPECT_EQ(requests[2].header("Range"), requests[1].header("Range")) << "the rest is asked for again";
}

}  // namespace
}  // namespace postpics
