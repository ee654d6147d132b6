// What a caller hands a transfer besides the request: the hook that runs while it waits, the
// sink that takes a body as it arrives, and the limits on what is held in memory and on how
// slowly an answer may come.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "pattern_body.h"
#include "text/while_waiting_period.h"
#include "web/http_request.h"
#include "wire_fixture.h"

namespace postpics {
namespace {

using testsupport::RecordedRequest;
using testsupport::Reply;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

Reply replyEnding(Reply::Ending ending, std::string body = "0123456789") {
  Reply reply = Reply::text(std::move(body), "image/jpeg");
  reply.ending = ending;
  return reply;
}

std::string patternMegabyte() {
  return patternBody(std::size_t{1} << 20);
}

// A sink that cannot start over: these answers are never resumed.
const BodyRestart kCannotRestart = [] { return false; };

class TransferWatchTest : public WireTest {
 protected:
  void serve(const std::string& path, Reply reply) {
    server_.handle(path, [reply](const RecordedRequest&) { return reply; });
  }
};

// A clock that moves a quarter of the hook's period each time it is read. The watch reads it a
// few times between two turns of the hook, so the time it shows counts the watch's own rounds,
// whatever the machine's speed: a hook due every period must come within a period and a step.
class SteppingClock {
 public:
  static constexpr WaitClock::Clock::duration kStep = kWhileWaitingPeriod / 4;
  WaitClock clock() {
    return {[this] { return now_ += kStep; }, [this](WaitClock::Clock::duration pause) { now_ += pause; }};
  }
  WaitClock::Clock::duration elapsed() const { return now_ - WaitClock::Clock::time_point{}; }

 private:
  WaitClock::Clock::time_point now_{};
};

TEST_F(TransferWatchTest, TheHookKeepsTurningWhileTheAnswerStallsAndEndsItAtOnce) {
  // Only the hook can end these within the test's time: the stall rule waits ten minutes.
  SteppingClock stepping;
  TransferSettings settings = transferSettings();
  settings.stallWindowSeconds = 600;
  settings.clock = stepping.clock();
  setTransferSettingsForTesting(settings);
  serve("/picture", replyEnding(Reply::Ending::Endless, patternMegabyte()));
  serve("/stall", replyEnding(Reply::Ending::StallAfterHeaders));
  constexpr int kTurnsBeforeStop = 50;
  for (const char* path : {"/picture", "/stall"}) {
    server_.clearRequests();
    int turns = 0;
    std::size_t sunk = 0;
    std::size_t sunkAtStop = 0;
    const WaitClock::Clock::duration startedAt = stepping.elapsed();
    WaitClock::Clock::duration stoppedAt{};
    HttpExchange exchange;
    exchange.whileWaiting = [&](const TransferProgress& progress) {
      EXPECT_FALSE(progress.waitingToRetry) << path;
      if (++turns < kTurnsBeforeStop) return true;
      sunkAtStop = sunk;
      stoppedAt = stepping.elapsed();
      return false;
    };
    const BodySink sink = [&sunk](std::string_view chunk) {
      sunk += chunk.size();
      return true;
    };

    const Clock::time_point started = Clock::now();
    const HttpResponse response = performHttpRequest(server_.httpUrl(path), exchange, sink, kCannotRestart);

    EXPECT_EQ(turns, kTurnsBeforeStop) << path << ": no turn after the hook said stop";
    // Fifty turns, each due a period after the one before; twice that is the most they may take.
    EXPECT_LE(stoppedAt - startedAt, 2 * kTurnsBeforeStop * kWhileWaitingPeriod) << path << ": too few turns";
    EXPECT_EQ(sunk, sunkAtStop) << path << ": nothing taken after the hook said stop";
    EXPECT_FALSE(response.outcome.completed) << path;
    EXPECT_EQ(server_.requestsTo(path).size(), 1u) << path << ": a stopped request is not tried again";
    // Fifty turns are half a second of hook periods; the stall rule would take ten minutes.
    EXPECT_LT(Clock::now() - started, 1min) << path;
  }
}

TEST_F(TransferWatchTest, AnAnswerHeldInMemoryIsEmptiedWhenTheHookSaysStop) {
  serve("/picture", replyEnding(Reply::Ending::Endless, patternMegabyte()));
  std::int64_t receivedAtStop = 0;
  HttpExchange exchange;
  // Stops once part of the body is held, long before the in-memory cap would end it.
  exchange.whileWaiting = [&receivedAtStop](const TransferProgress& progress) {
    receivedAtStop = progress.received;
    return progress.received == 0;
  };
  const HttpResponse response = performHttpRequest(server_.httpUrl("/picture"), exchange);
  EXPECT_GT(receivedAtStop, 0);
  EXPECT_LT(receivedAtStop, kLargestAnswerInMemory);
  EXPECT_FALSE(response.outcome.completed);
  EXPECT_EQ(response.body, "");
}

TEST_F(TransferWatchTest, TheSinkTakesABodyLargerThanTheCapByteForByte) {
  Reply large = Reply::text(patternMegabyte(), "image/jpeg");
  large.repeats = static_cast<std::size_t>(kLargestAnswerInMemory >> 20) + 8;
  serve("/large", large);
  std::size_t received = 0;
  std::size_t mismatches = 0;
  const BodySink sink = [&](std::string_view chunk) {
    for (const char byte : chunk) {
      if (byte != large.body[received % large.body.size()]) ++mismatches;
      ++received;
    }
    return true;
  };
  TransferProgress lastProgress;
  HttpExchange exchange;
  exchange.whileWaiting = [&lastProgress](const TransferProgress& progress) {
    EXPECT_GE(progress.received, lastProgress.received);
    lastProgress = progress;
    return true;
  };

  const HttpResponse response = performHttpRequest(server_.httpsUrl("/large"), exchange, sink, kCannotRestart);

  EXPECT_TRUE(response.outcome.completed);
  EXPECT_EQ(response.outcome.status, 200);
  EXPECT_EQ(response.body, "") << "the sink had the body";
  EXPECT_EQ(received, large.body.size() * large.repeats);
  EXPECT_EQ(mismatches, 0u);
  // Forty megabytes through TLS take many of the hook's periods.
  EXPECT_GT(lastProgress.received, 0);
  EXPECT_EQ(lastProgress.expected, static_cast<std::int64_t>(received));
}

TEST_F(TransferWatchTest, ASinkThatFailsEndsTheTransfer) {
  Reply large = Reply::text(patternMegabyte(), "image/jpeg");
  large.repeats = 8;
  serve("/large", large);
  std::size_t received = 0;
  const BodySink fullDisk = [&received](std::string_view chunk) {
    received += chunk.size();
    return received < (1 << 20);
  };
  HttpExchange exchange;

  const HttpResponse response = performHttpRequest(server_.httpUrl("/large"), exchange, fullDisk, kCannotRestart);

  EXPECT_FALSE(response.outcome.completed);
  EXPECT_LT(received, large.body.size() * large.repeats);
}

TEST_F(TransferWatchTest, AnAnswerHeldInMemoryEndsAtTheCap) {
  struct Case {
    const char* name;
    Reply reply;
    bool completed;
    std::size_t bodySize;
  };
  Reply atCap = Reply::text(std::string(1 << 20, 'x'));
  atCap.repeats = static_cast<std::size_t>(kLargestAnswerInMemory >> 20);
  Reply pastCap = atCap;
  pastCap.body += 'x';
  const Case cases[] = {
      {"endless", replyEnding(Reply::Ending::Endless, patternMegabyte()), false, 0},
      {"one byte a megabyte past the cap", pastCap, false, 0},
      {"exactly the cap", atCap, true, static_cast<std::size_t>(kLargestAnswerInMemory)},
  };
  for (const Case& c : cases) {
    serve("/answer", c.reply);
    HttpExchange exchange;
    const HttpResponse response = performHttpRequest(server_.httpsUrl("/answer"), exchange);
    EXPECT_EQ(response.outcome.completed, c.completed) << c.name;
    EXPECT_EQ(response.body.size(), c.bodySize) << c.name;
  }
}

TEST_F(TransferWatchTest, ADrippingAnswerEndsLikeAStalledOne) {
  TransferSettings settings = transferSettings();
  settings.stallWindowSeconds = 1;
  setTransferSettingsForTesting(settings);
  serve("/drip", replyEnding(Reply::Ending::Drip, std::string(4096, 'd')));
  HttpExchange exchange;

  const Clock::time_point started = Clock::now();
  const HttpResponse response = performHttpRequest(server_.httpUrl("/drip"), exchange);

  EXPECT_FALSE(response.outcome.completed);
  // A stall earns one more try, and each ends within two windows of a second: 4096 bytes at two
  // a second would take over half an hour.
  EXPECT_EQ(server_.requestsTo("/drip").size(), 2u);
  EXPECT_LT(Clock::now() - started, 60s);
}

}  // namespace
}  // namespace postpics
