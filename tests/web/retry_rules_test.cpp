// Which tries are worth another, how long the waits between them are, how the wait keeps the
// caller's hook turning, and what a cut answer lets the next try ask for.

#include <gtest/gtest.h>

#include <vector>

#include "web/header_lines.h"
#include "web/resumed_body.h"
#include "web/retry_rules.h"
#include "web/retry_wait.h"

namespace postpics {
namespace {

using namespace std::chrono_literals;

TEST(RetryRules, EachWayATryEndsHasItsVerdict) {
  struct Case {
    const char* name;
    TryReport report;
    TryVerdict verdict;
  };
  const auto finished = [](CURLcode code, long status = 0) { return TryReport{WatchedEnd::Finished, code, status}; };
  const Case cases[] = {
      {"200", finished(CURLE_OK, 200), TryVerdict::Done},
      {"404", finished(CURLE_OK, 404), TryVerdict::Done},
      {"410", finished(CURLE_OK, 410), TryVerdict::Done},
      {"501", finished(CURLE_OK, 501), TryVerdict::Done},
      {"408", finished(CURLE_OK, 408), TryVerdict::TryAgain},
      {"425", finished(CURLE_OK, 425), TryVerdict::TryAgain},
      {"429", finished(CURLE_OK, 429), TryVerdict::TryAgain},
      {"500", finished(CURLE_OK, 500), TryVerdict::TryAgain},
      {"502", finished(CURLE_OK, 502), TryVerdict::TryAgain},
      {"503", finished(CURLE_OK, 503), TryVerdict::TryAgain},
      {"504", finished(CURLE_OK, 504), TryVerdict::TryAgain},
      {"refused", finished(CURLE_COULDNT_CONNECT), TryVerdict::TryAgain},
      {"connect timed out", finished(CURLE_OPERATION_TIMEDOUT), TryVerdict::TryAgain},
      {"reset", finished(CURLE_RECV_ERROR, 200), TryVerdict::TryAgain},
      {"cut before its end", finished(CURLE_PARTIAL_FILE, 200), TryVerdict::TryAgain},
      {"empty answer", finished(CURLE_GOT_NOTHING), TryVerdict::TryAgain},
      {"handshake cut", finished(CURLE_SSL_CONNECT_ERROR), TryVerdict::TryAgain},
      {"part that does not fit", {WatchedEnd::Finished, CURLE_WRITE_ERROR, 206, true}, TryVerdict::TryAgain},
      {"certificate fails", finished(CURLE_PEER_FAILED_VERIFICATION), TryVerdict::GiveUp},
      {"sink refused or over the cap", finished(CURLE_WRITE_ERROR, 200), TryVerdict::GiveUp},
      {"redirect loop", finished(CURLE_TOO_MANY_REDIRECTS, 302), TryVerdict::GiveUp},
      {"unknown host", finished(CURLE_COULDNT_RESOLVE_HOST), TryVerdict::GiveUp},
      {"stalled", {WatchedEnd::Stalled, CURLE_OPERATION_TIMEDOUT, 200}, TryVerdict::Stalled},
      {"caller stopped", {WatchedEnd::StoppedByCaller, CURLE_ABORTED_BY_CALLBACK, 503}, TryVerdict::GiveUp},
      {"never started", {}, TryVerdict::GiveUp},
      {"multi handle failed", {WatchedEnd::MultiHandleFailed, CURLE_FAILED_INIT}, TryVerdict::GiveUp},
      {"kept connection silent", {WatchedEnd::KeptConnectionSilent, CURLE_GOT_NOTHING}, TryVerdict::TryAgain},
  };
  for (const Case& c : cases) EXPECT_EQ(judgeTry(c.report), c.verdict) << c.name;
}

TEST(RetryRules, RetryAfterIsReadAsSecondsOrAsADate) {
  // Wed, 21 Oct 2015 07:28:00 GMT
  const std::time_t date = 1445412480;
  struct Case {
    const char* value;
    std::optional<std::chrono::milliseconds> wait;
  };
  const Case cases[] = {
      {"0", 0ms},
      {"120", 120s},
      {"9200000000000000", 8760h},  // a year at the most: as good as never, and no overflow
      {"Wed, 21 Oct 2015 07:28:30 GMT", 30s},
      {"Wednesday, 21-Oct-15 07:29:00 GMT", 60s},  // the older form a server may still send
      {"Wed, 21 Oct 2015 07:27:00 GMT", 0ms},      // already past
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(retryAfterWait(c.value, date), c.wait) << c.value;
}

TEST(RetryRules, WaitsGrowAndSpreadWithinTheirShare) {
  const RetryPolicy policy{.firstWait = 1000ms, .waitGrowth = 2.0, .waitSpread = 0.2};
  struct Case {
    int retry;
    double unitRandom;
    std::chrono::milliseconds wait;
  };
  const Case cases[] = {
      {1, 0.5, 1000ms}, {2, 0.5, 2000ms}, {3, 0.5, 4000ms},  // the middle of the spread
      {1, 0.0, 800ms},  {3, 0.0, 3200ms},                    // its low end
      {1, 0.999, 1200ms}, {3, 0.999, 4797ms},                 // and just below its high end
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(backoffWait(policy, c.retry, c.unitRandom).count(), c.wait.count(), 1)
        << "retry " << c.retry << " at " << c.unitRandom;
  }
}

// A clock that moves only when the wait sleeps.
struct FakeClock {
  WaitClock::Clock::time_point now{};
  std::vector<WaitClock::Clock::duration> sleeps;
  WaitClock clock() {
    return {[this] { return now; },
            [this](WaitClock::Clock::duration pause) {
              sleeps.push_back(pause);
              now += pause;
            }};
  }
};

TEST(RetryWait, TheHookTurnsThroughTheWholeWaitMarkedAsWaiting) {
  FakeClock fake;
  std::vector<TransferProgress> turns;
  const WhileWaiting hook = [&turns](const TransferProgress& progress) {
    turns.push_back(progress);
    return true;
  };

  EXPECT_TRUE(waitBeforeRetry(1s, &hook, {.received = 300, .expected = 900}, fake.clock()));

  EXPECT_EQ(fake.now - WaitClock::Clock::time_point{}, 1s);
  for (const auto pause : fake.sleeps) EXPECT_LE(pause, kWhileWaitingPeriod);
  // A turn at the start and one after every sleep.
  EXPECT_EQ(turns.size(), fake.sleeps.size() + 1);
  EXPECT_GE(turns.size(), static_cast<std::size_t>(1s / kWhileWaitingPeriod));
  for (const TransferProgress& turn : turns) {
    EXPECT_TRUE(turn.waitingToRetry);
    EXPECT_EQ(turn.received, 300);
    EXPECT_EQ(turn.expected, 900);
  }
}

TEST(RetryWait, AHookThatSaysStopEndsTheWaitThere) {
  FakeClock fake;
  int turns = 0;
  const WhileWaiting hook = [&turns](const TransferProgress&) { return ++turns < 3; };
  EXPECT_FALSE(waitBeforeRetry(10min, &hook, {}, fake.clock()));
  EXPECT_EQ(turns, 3);
  EXPECT_EQ(fake.sleeps.size(), 2u) << "no sleep after the hook said stop";

  FakeClock unwatched;
  EXPECT_TRUE(waitBeforeRetry(25ms, nullptr, {}, unwatched.clock()));
  EXPECT_EQ(unwatched.now - WaitClock::Clock::time_point{}, 25ms);
}

TEST(ResumedBody, TheVersionIsPinnedByAStrongEtagElseByLastModified) {
  struct Case {
    const char* block;
    std::optional<Text> validator;
  };
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\nETag: \"a1\"\r\nLast-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n", "\"a1\""},
      {"HTTP/1.1 200 OK\r\netag:  \"a1\" \r\n\r\n", "\"a1\""},
      {"HTTP/1.1 200 OK\r\nETag: W/\"a1\"\r\nLast-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n",
       "Wed, 21 Oct 2015 07:28:00 GMT"},
      {"HTTP/1.1 200 OK\r\nETag: W/\"a1\"\r\n\r\n", std::nullopt},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", std::nullopt},
      {"HTTP/1.1 200 OK\r\nX-ETag: \"a1\"\r\n\r\n", std::nullopt},
      // A value that would break the If-Range line into lines of the server's making.
      {"HTTP/1.1 200 OK\r\nETag: \"a\rX-Evil: 1\"\r\nLast-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n",
       "Wed, 21 Oct 2015 07:28:00 GMT"},
  };
  for (const Case& c : cases) EXPECT_EQ(resumeValidator(c.block), c.validator) << c.block;
  EXPECT_EQ(resumeHeaderLines(20000, "\"a1\""), "Range: bytes=20000-\r\nIf-Range: \"a1\"");
}

TEST(ResumedBody, APartContinuesOnlyWhereTheBodyStopped) {
  struct Case {
    const char* contentRange;
    bool continues;
  };
  const Case cases[] = {
      {"bytes 500-999/1000", true}, {"bytes 500-999/*", true},    {"bytes 0-999/1000", false},
      {"bytes 499-999/1000", false}, {"bytes */1000", false},     {"items 500-999/1000", false},
      {"bytes 500", false},          {"bytes 5000-9999/10000", false},
  };
  for (const Case& c : cases) {
    const std::string block = "HTTP/1.1 206 Partial Content\r\nContent-Range: " + std::string(c.contentRange) + "\r\n\r\n";
    EXPECT_EQ(partStartsAt(block, 500), c.continues) << c.contentRange;
  }
  EXPECT_FALSE(partStartsAt("HTTP/1.1 206 Partial Content\r\n\r\n", 500)) << "no Content-Range at all";
}

}  // namespace
}  // namespace postpics
