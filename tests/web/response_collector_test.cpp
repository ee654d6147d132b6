// How far the body has come, as the hook sees it during a try: the bytes of the picture only,
// never a busy page's, and never a sum of lengths that overflows.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "web/response_collector.h"

namespace postpics {
namespace {

// The largest int64, used as a Content-Length so the cases show a length at the limit reported as
// is, or ignored for a busy page, without overflowing.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// One try's answer fed through a collector as libcurl would feed it.
TransferProgress collect(ResponseCollector& collector, const std::vector<std::string>& headerLines,
                         const std::string& body) {
  // Each line gets the CR LF it carries on the wire, and the bare CR LF after them ends the block,
  // so the collector knows the status and lengths before any body chunk.
  for (const std::string& line : headerLines) collector.takeHeaderLine(line + "\r\n");
  collector.takeHeaderLine("\r\n");
  // An empty body sends no chunk at all.
  if (!body.empty()) collector.takeBodyChunk(body);
  return collector.counters().progress;
}

TEST(ResponseCollector, TheProgressOfAPictureCountsItsOwnBytesOnly) {
  std::string file;
  const BodySink sink = [&file](std::string_view piece) {
    file.append(piece);
    return true;
  };
  const BodyRestart restart = [&file] {
    file.clear();
    return true;
  };
  ResumeJudge judge(sink, &restart);
  const std::string half(500, 'p');

  judge.startTry();
  ResponseCollector first({&judge});
  const TransferProgress cut = collect(first, {"HTTP/1.1 200 OK", "ETag: \"v1\"", "Content-Length: 1000"}, half);
  EXPECT_EQ(cut.received, 500);
  EXPECT_EQ(cut.expected, 1000);
  // The first try stopped at 500 of 1000 bytes; settle(false) marks it cut, and the judge must
  // agree to another try.
  judge.settle(false);
  ASSERT_TRUE(judge.prepareNextTry());

  struct Case {
    const char* name;
    std::vector<std::string> headerLines;
    std::string body;
  };
  const Case pagesBetween[] = {
      {"a busy page", {"HTTP/1.1 503 Service Unavailable", "Content-Length: 19"}, "Service Unavailable"},
      {"a busy page of the largest length", {"HTTP/1.1 503 Service Unavailable", "Content-Length: 9223372036854775807"},
       "x"},
  };
  // A busy page between parts leaves the counters at the picture's 500 of 1000: neither its 19
  // bytes nor its largest-possible length count.
  for (const Case& c : pagesBetween) {
    judge.startTry();
    ResponseCollector between({&judge});
    const TransferProgress progress = collect(between, c.headerLines, c.body);
    EXPECT_EQ(progress.received, 500) << c.name;
    EXPECT_EQ(progress.expected, 1000) << c.name;
    judge.settle(false);
    ASSERT_TRUE(judge.prepareNextTry()) << c.name;
  }

  judge.startTry();
  ResponseCollector rest({&judge});
  // The 206 resumes at byte 500 with the same ETag, so its 100 bytes are appended: received is 500
  // + 100 = 600, and the file holds 600 bytes.
  const TransferProgress resumed = collect(
      rest, {"HTTP/1.1 206 Partial Content", "ETag: \"v1\"", "Content-Range: bytes 500-999/1000", "Content-Length: 500"},
      std::string(100, 'p'));
  EXPECT_EQ(resumed.received, 600);
  EXPECT_EQ(resumed.expected, 1000);
  EXPECT_EQ(file, std::string(600, 'p'));
  judge.settle(false);
  ASSERT_TRUE(judge.prepareNextTry());

  // A part that claims another total is refused before a byte of it counts.
  judge.startTry();
  ResponseCollector wrongTotal({&judge});
  // The total claimed here is not the 1000 already known, so the single byte "q" never reaches the
  // file.
  const TransferProgress refused = collect(
      wrongTotal,
      {"HTTP/1.1 206 Partial Content", "ETag: \"v1\"", "Content-Range: bytes 600-9223372036854775806/9223372036854775807"},
      "q");
  EXPECT_EQ(refused.received, 600);
  EXPECT_EQ(refused.expected, 1000);
  EXPECT_EQ(file, std::string(600, 'p'));
}

TEST(ResponseCollector, APageHeldInMemoryCountsItsBodyAgainstItsOwnLength) {
  // With an empty judge list the collector keeps the body itself, readable through body().
  ResponseCollector page({});
  const TransferProgress progress = collect(page, {"HTTP/1.1 200 OK", "Content-Length: 9223372036854775807"}, "abc");
  EXPECT_EQ(progress.received, 3);
  EXPECT_EQ(progress.expected, kLargest);
  EXPECT_EQ(page.body(), "abc");
}

}  // namespace
}  // namespace postpics
