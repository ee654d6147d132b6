// Which tries are worth another, how long the waits between them are, how the wait keeps the
// caller's hook turning, and what a cut answer lets the next try ask for.

#include <gtest/gtest.h>

#include <vector>

#include "web/header_lines.h"
#include "web/resumed_body.h"
#include "web/retry_rules.h"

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
      {"503 cut before its end", finished(CURLE_PARTIAL_FILE, 503), TryVerdict::TryAgain},
      {"404 cut before its end", finished(CURLE_PARTIAL_FILE, 404), TryVerdict::Done},
      {"403 reset", finished(CURLE_RECV_ERROR, 403), TryVerdict::Done},
      {"empty answer", finished(CURLE_GOT_NOTHING), TryVerdict::TryAgain},
      {"handshake cut", {WatchedEnd::Finished, CURLE_SSL_CONNECT_ERROR, 0, true}, TryVerdict::TryAgain},
      {"handshake refused", finished(CURLE_SSL_CONNECT_ERROR), TryVerdict::GiveUp},
      {"certificate fails", finished(CURLE_PEER_FAILED_VERIFICATION), TryVerdict::GiveUp},
      {"sink refused or over the cap", finished(CURLE_WRITE_ERROR, 200), TryVerdict::GiveUp},
      {"redirect loop", finished(CURLE_TOO_MANY_REDIRECTS, 302), TryVerdict::GiveUp},
      // A name lookup fails while the network comes back (a Wi-Fi joining, a resolver restarting)
      // as often as a connect does.
      {"unknown host", finished(CURLE_COULDNT_RESOLVE_HOST), TryVerdict::TryAgain},
      {"stalled", {WatchedEnd::Stalled, CURLE_OPERATION_TIMEDOUT, 200}, TryVerdict::Stalled},
      {"caller stopped", {WatchedEnd::StoppedByCaller, CURLE_ABORTED_BY_CALLBACK, 503}, TryVerdict::GiveUp},
      {"never started", {}, TryVerdict::GiveUp},
      {"multi handle failed", {WatchedEnd::MultiHandleFailed, CURLE_FAILED_INIT}, TryVerdict::GiveUp},
      {"kept connection silent", {WatchedEnd::KeptConnectionSilent, CURLE_GOT_NOTHING}, TryVerdict::TryAgain},
  };
  for (const Case& c : cases) EXPECT_EQ(judgeTry(c.report), c.verdict) << c.name;
}

TEST(RetryRules, RetryAfterIsReadAsSecondsOrAsADateFromTheAnswersOwn) {
  // Wed, 21 Oct 2015 07:28:00 GMT: the answer's Date.
  const std::time_t date = 1445412480;
  struct Case {
    const char* value;
    std::optional<std::chrono::milliseconds> wait;
  };
  const Case cases[] = {
      {"0", 0ms},
      {"120", 120s},
      {"9200000000000000", 8760h},  // a year at the most: as good as never, and no overflow
      {"92233720368547758070", std::nullopt},  // beyond any number: never
      {"Wed, 21 Oct 2015 07:28:30 GMT", 30s},
      {"Wednesday, 21-Oct-15 07:29:00 GMT", 60s},  // the older form a server may still send
      {"Wed, 21 Oct 2015 07:27:00 GMT", 0ms},      // already past
      {"-5", std::nullopt},
      {"+5", std::nullopt},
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

TEST(ResumedBody, TheVersionIsPinnedByAStrongEtagElseByLastModifiedWhenThereIsNoEtag) {
  struct Case {
    const char* block;
    std::optional<Text> validator;
  };
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\nETag: \"a1\"\r\nLast-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n", "\"a1\""},
      {"HTTP/1.1 200 OK\r\netag:  \"a1\" \r\n\r\n", "\"a1\""},
      {"HTTP/1.1 200 OK\r\nLast-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n", "Wed, 21 Oct 2015 07:28:00 GMT"},
      // A weak ETag says the bytes may differ; the date beside it cannot pin them either.
      {"HTTP/1.1 200 OK\r\nETag: W/\"a1\"\r\nLast-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n", std::nullopt},
      {"HTTP/1.1 200 OK\r\nETag: W/\"a1\"\r\n\r\n", std::nullopt},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", std::nullopt},
      {"HTTP/1.1 200 OK\r\nX-ETag: \"a1\"\r\n\r\n", std::nullopt},
      // A value that would break the If-Range line into lines of the server's making.
      {"HTTP/1.1 200 OK\r\nETag: \"a\rX-Evil: 1\"\r\nLast-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n",
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(resumeValidator(c.block), c.validator) << c.block;
  EXPECT_EQ(resumeHeaderLines(20000, "\"a1\""), "Range: bytes=20000-\r\nIf-Range: \"a1\"");
}

TEST(ResumedBody, AContentRangeIsReadOnlyWhenEveryNumberIsThereAndFits) {
  struct Case {
    const char* value;
    std::optional<ContentRange> range;
  };
  const Case cases[] = {
      {"bytes 500-999/1000", ContentRange{500, 999, 1000}},
      {"bytes 0-0/1", ContentRange{0, 0, 1}},
      {"bytes */1000", ContentRange{std::nullopt, std::nullopt, 1000}},
      {"bytes 500-999/*", std::nullopt},  // no total: the end of the whole is unknown
      {"bytes 500-1000/1000", std::nullopt},
      {"bytes 999-500/1000", std::nullopt},
      {"bytes -5-999/1000", std::nullopt},
      {"bytes +5-999/1000", std::nullopt},
      {"bytes 500-999/92233720368547758070", std::nullopt},
      {"bytes 0-9223372036854775806/9223372036854775807", ContentRange{0, 9223372036854775806, 9223372036854775807}},
      {"items 500-999/1000", std::nullopt},
      {"bytes 500", std::nullopt},
      {"bytes 500-999/1000 ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ContentRange> range = contentRangeOf(c.value);
    ASSERT_EQ(range.has_value(), c.range.has_value()) << c.value;
    if (!range) continue;
    EXPECT_EQ(range->first, c.range->first) << c.value;
    EXPECT_EQ(range->last, c.range->last) << c.value;
    EXPECT_EQ(range->total, c.range->total) << c.value;
  }
}

}  // namespace
}  // namespace postpics
