// The first bytes of a body wait aside until the caller's check has said what the body is: a
// body it takes reaches the sink whole and in order, one it refuses never reaches it, ends its try
// at once and is tried again as a busy answer is.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "pattern_body.h"
#include "picture_file.h"
#include "web/http_request.h"
#include "web/resume_judge.h"
#include "wire_fixture.h"

namespace postpics {
namespace {

using testsupport::RecordedRequest;
using testsupport::Reply;

constexpr std::size_t kBytesToTell = 4;

// Takes a body unless it opens with '<'; says so once it has kBytesToTell bytes, or the whole.
// Remembers the longest start it was shown.
struct MarkupCheck {
  std::size_t longestSeen = 0;
  int calls = 0;

  BodyStartCheck check() {
    return [this](std::string_view contentType, std::string_view firstBytes, bool whole) {
      ++calls;
      longestSeen = std::max(longestSeen, firstBytes.size());
      if (contentType == "text/never") return BodyStart::NeedMore;
      if (firstBytes.empty() && whole) return BodyStart::Refuse;
      if (firstBytes.size() < kBytesToTell && !whole) return BodyStart::NeedMore;
      return firstBytes.starts_with("<") ? BodyStart::Refuse : BodyStart::Take;
    };
  }
};

// A picture file fed through a judge that looks at its start with the markup check, as a request
// with a sink sets one up.
struct JudgedFile {
  PictureFile file;
  BodySink sink = file.sink();
  BodyRestart restart = file.restart();
  MarkupCheck check;
  BodyStartCheck looks = check.check();
  ResumeJudge judge{sink, &restart, &looks};
};

AnswerHead head(long status, std::optional<std::int64_t> length, std::string contentType = "image/jpeg") {
  AnswerHead head;
  head.status = status;
  head.contentLength = length;
  head.chunked = !length;
  head.contentType = std::move(contentType);
  return head;
}

struct JudgeCase {
  const char* name;
  AnswerHead head;
  std::vector<std::string> pieces;  // handed to take() until it refuses one
  bool clean;                       // how the transfer ended
  std::vector<bool> taken;          // take()'s answer for each piece handed over
  std::vector<std::size_t> inSink;  // the sink's size after each piece handed over
  std::string sink;                 // at the end
  BodyState state;
  int checks;                       // calls of the check
};

TEST(BodyStartJudge, FirstBytesReachTheSinkOnlyOnceTheCheckTookThem) {
  const std::string picture = "PICTURE!";
  const std::string page = "<html><body>verify</body></html>";
  const std::string large = patternBody(3000);
  const JudgeCase cases[] = {
      {"PictureInOnePiece", head(200, 8), {picture}, true, {true}, {8}, picture, BodyState::Whole, 1},
      {"PictureByteByByte", head(200, 6), {"P", "I", "C", "T", "U", "R"}, true,
       {true, true, true, true, true, true}, {0, 0, 0, 4, 5, 6}, "PICTUR", BodyState::Whole, 4},
      {"PageRefusedAtItsFirstPiece", head(200, 32), {page.substr(0, 10), page.substr(10)}, true, {false}, {0}, "",
       BodyState::NotWanted, 1},
      {"PageRefusedOnceItShowedEnough", head(200, 32), {"<", "h", "tml", "><body>"}, true, {true, true, false},
       {0, 0, 0}, "", BodyState::NotWanted, 3},
      {"ShortBodyWithALength", head(200, 2), {"PI"}, true, {true}, {2}, "PI", BodyState::Whole, 1},
      {"ShortChunkedBodyToldAtItsEnd", head(200, std::nullopt), {"PI"}, true, {true}, {0}, "PI", BodyState::Whole, 2},
      {"ShortChunkedPageRefusedAtItsEnd", head(200, std::nullopt), {"<a"}, true, {true}, {0}, "",
       BodyState::NotWanted, 2},
      // Cut before it could be told: nothing is held, and the transfer's fault decides.
      {"CutBeforeItWasTold", head(200, 10), {"PI"}, false, {true}, {0}, "", BodyState::ByTransfer, 1},
      {"EmptyBody", head(200, 0), {}, true, {}, {}, "", BodyState::NotWanted, 1},
      {"StillUntoldAfterTheLongestStart", head(200, 3000, "text/never"), {large}, true, {true}, {3000}, large,
       BodyState::Whole, 1},
      // An error status is never a body to keep: its page is read past the judge, and not looked at.
      {"ErrorPage", head(404, 32), {}, true, {}, {}, "", BodyState::ByTransfer, 0},
  };
  for (const JudgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    JudgedFile judged;
    ResumeJudge& judge = judged.judge;
    judge.startTry();
    judge.admit(c.head);
    std::vector<bool> taken;
    std::vector<std::size_t> inSink;
    for (const std::string& piece : c.pieces) {
      taken.push_back(judge.take(piece));
      inSink.push_back(judged.file.bytes.size());
      if (!taken.back()) break;
    }

    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(inSink, c.inSink);
    EXPECT_EQ(judge.settle(c.clean), c.state);
    EXPECT_EQ(judged.file.bytes, c.sink);
    EXPECT_EQ(judged.check.calls, c.checks);
    EXPECT_LE(judged.check.longestSeen, kLongestBodyStart);
  }
}

// The rest of a cut body continues bytes the check has taken already: it is not looked at again.
TEST(BodyStartJudge, ARestIsNotLookedAtAgainAndARefusedBodyLeavesNothingToResume) {
  JudgedFile judged;
  ResumeJudge& judge = judged.judge;

  AnswerHead first = head(200, 10);
  first.validator = "\"v1\"";
  EXPECT_EQ(judge.startTry(), "");
  judge.admit(first);
  EXPECT_TRUE(judge.take("PICTU"));
  EXPECT_EQ(judge.settle(false), BodyState::ByTransfer);
  ASSERT_TRUE(judge.prepareNextTry());
  EXPECT_EQ(judge.startTry(), "Range: bytes=5-\r\nIf-Range: \"v1\"");
  AnswerHead rest = head(206, 5);
  rest.validator = "\"v1\"";
  rest.contentRange = "bytes 5-9/10";
  judge.admit(rest);
  EXPECT_TRUE(judge.take("<RE!!"));
  EXPECT_EQ(judge.settle(true), BodyState::Whole);
  EXPECT_EQ(judged.file.bytes, "PICTU<RE!!");
  EXPECT_EQ(judged.check.calls, 1);

  // A new body that turns out to be a page: the next try asks for the whole, not for a rest of it.
  JudgedFile second;
  ResumeJudge& again = second.judge;
  again.startTry();
  AnswerHead pageHead = head(200, 40);
  pageHead.validator = "\"page\"";
  again.admit(pageHead);
  EXPECT_FALSE(again.take("<html><body>wait</body></html>"));
  EXPECT_EQ(again.settle(false), BodyState::NotWanted);
  ASSERT_TRUE(again.prepareNextTry());
  EXPECT_EQ(again.startTry(), "");
  EXPECT_TRUE(second.file.bytes.empty());
}

class BodyStartWireTest : public WireTest {
 protected:
  HttpResponse fetch(PictureFile& file) {
    HttpExchange exchange;
    return performHttpRequest(server_.httpUrl(kPath), exchange, file.sink(), file.restart(), check_.check());
  }

  static constexpr char kPath[] = "/picture";
  const std::string picture_ = "PICTURE" + patternBody(20000);
  MarkupCheck check_;
};

// A page in place of the picture is a failed try: tried again after the policy's waits, all its
// tries, and never a byte of it in the file. One that never ends is not read on.
TEST_F(BodyStartWireTest, APageIsTriedAgainAsABusyAnswerAndNeverReachesTheSink) {
  struct Case {
    const char* name;
    Reply::Ending ending;
  };
  for (const Case& c : {Case{"PageOf64Kilobytes", Reply::Ending::Complete}, Case{"EndlessPage", Reply::Ending::Endless}}) {
    SCOPED_TRACE(c.name);
    server_.clearRequests();
    server_.handle(kPath, [&c](const RecordedRequest&) {
      Reply page = Reply::text("<html>" + std::string(64 << 10, ' ') + "</html>", "image/jpeg");
      page.ending = c.ending;
      return page;
    });
    PictureFile file;

    const HttpResponse response = fetch(file);

    EXPECT_FALSE(response.outcome.completed);
    EXPECT_EQ(file.bytes, "");
    EXPECT_EQ(server_.requestsTo(kPath).size(), static_cast<std::size_t>(transferSettings().retry.maxTries));
  }
}

TEST_F(BodyStartWireTest, AVerificationPageThatGivesWayIsFollowedByThePicture) {
  int answers = 0;
  server_.handle(kPath, [this, &answers](const RecordedRequest&) {
    return ++answers == 1 ? Reply::text("<html>verify</html>", "text/html") : Reply::text(picture_, "image/jpeg");
  });
  PictureFile file;

  const HttpResponse response = fetch(file);

  EXPECT_TRUE(response.outcome.completed);
  EXPECT_EQ(response.outcome.status, 200);
  EXPECT_TRUE(file.bytes == picture_) << file.bytes.size() << " bytes";
  EXPECT_EQ(server_.requestsTo(kPath).size(), 2u);
}

}  // namespace
}  // namespace postpics
