// Requests that meet passing faults on the local forum: each is tried again until a good answer
// comes, the body arriving byte for byte as on a healthy network; lasting faults and requests
// with a body go out once.

#include <chrono>
#include <memory>
#include <string>

#include "pattern_body.h"
#include "picture_file.h"
#include "web/http_request.h"
#include "wire_fixture.h"

namespace postpics {
namespace {

using testsupport::CutPoint;
using testsupport::Fault;
using testsupport::ForumServer;
using testsupport::RecordedRequest;
using testsupport::Reply;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char kPath[] = "/picture";

class RetryTest : public WireTest {
 protected:
  RetryTest() {
    server_.handle(kPath, [this](const RecordedRequest&) { return Reply::text(body_, "image/jpeg"); });
    // Stalls and silences are ended by the stall rule; its shortest window keeps them quick.
    TransferSettings settings = transferSettings();
    settings.stallWindowSeconds = 1;
    setTransferSettingsForTesting(settings);
  }

  std::string url(bool tls) const { return tls ? server_.httpsUrl(kPath) : server_.httpUrl(kPath); }

  const std::string body_ = patternBody(64 * 1024);
};

enum class Taker { Memory, Sink };

struct PassingFault {
  const char* name;
  Fault fault;
  bool tlsOnly = false;
  bool stall = false;  // ended by the stall rule, which earns one more try only
};

class PassingFaultTest : public RetryTest {
 protected:
  // Fetches with the fault failing the first failures tries and checks the outcome, the body and
  // the tries the forum saw.
  void fetchThrough(const PassingFault& c, int failures, bool tls, Taker taker) {
    const std::string what = std::string(c.name) + (tls ? " over TLS" : "") + ", failing " +
                             std::to_string(failures) + (taker == Taker::Sink ? " into a sink" : "");
    server_.clearRequests();
    if (c.tlsOnly) server_.cutNextHandshakes(failures);
    else server_.failNext(kPath, c.fault, failures);
    const bool recovers = !c.stall || failures == 1;
    const int tries = c.stall ? 2 : failures + 1;

    HttpExchange exchange;
    PictureFile file;
    const HttpResponse response = taker == Taker::Memory
                                      ? performHttpRequest(url(tls), exchange)
                                      : performHttpRequest(url(tls), exchange, file.sink(), file.restart());
    const std::string& got = taker == Taker::Memory ? response.body : file.bytes;

    EXPECT_EQ(response.outcome.completed, recovers) << what;
    if (recovers) {
      EXPECT_EQ(response.outcome.status, 200) << what;
      EXPECT_TRUE(got == body_) << what << ": " << got.size() << " bytes";
      EXPECT_TRUE(exchange.rawHeaders.starts_with("HTTP/1.1 200 OK\r\n")) << what;
    }
    const auto requests = server_.requestsTo(kPath);
    const int expectedRequests = c.tlsOnly ? 1 : tries;  // a cut handshake carries no request
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(expectedRequests)) << what;
    // No version was named, so every try asks for the same whole body with the same lines.
    for (const RecordedRequest& request : requests) EXPECT_EQ(request.headerLines, requests[0].headerLines) << what;
  }
};

TEST_F(PassingFaultTest, ABrokenOrBusyAnswerIsTriedAgainUntilTheWholeBodyComes) {
  const PassingFault faults[] = {
      {"reset before the body", Fault::reset(CutPoint::BeforeBody)},
      {"reset mid-body", Fault::reset(CutPoint::MidBody)},
      {"reset one byte short", Fault::reset(CutPoint::OneByteShort)},
      {"closed mid-body", Fault::earlyClose(CutPoint::MidBody)},
      {"closed one byte short", Fault::earlyClose(CutPoint::OneByteShort)},
      {"503 with Retry-After in seconds", Fault::busy(503, "0")},
      {"503 with Retry-After as a past date", Fault::busy(503, "Wed, 21 Oct 2015 07:28:00 GMT")},
      {"429", Fault::busy(429)},
      {"500", Fault::busy(500)},
      {"502", Fault::busy(502)},
      {"closed without an answer", Fault::closeWithoutAnswer()},
      {"handshake cut", {}, true},
  };
  for (const PassingFault& c : faults) {
    for (const int failures : {1, 2}) {
      for (const bool tls : {false, true}) {
        if (c.tlsOnly && !tls) continue;
        for (const Taker taker : {Taker::Memory, Taker::Sink}) fetchThrough(c, failures, tls, taker);
      }
    }
  }
}

// Each of these waits out a stall window of a second, so they run apart from the quick faults.
TEST_F(PassingFaultTest, AStalledAnswerGetsOneMoreTryOnly) {
  const PassingFault faults[] = {
      {"silent", Fault::silence(), false, true},
      {"stalled mid-body", Fault::stall(CutPoint::MidBody), false, true},
  };
  for (const PassingFault& c : faults) {
    for (const int failures : {1, 2}) fetchThrough(c, failures, failures == 1, Taker::Memory);
  }
}

TEST_F(RetryTest, ARefusedConnectionIsTriedAgainOnceTheForumListens) {
  const int port = [] {
    const ForumServer gone;
    return gone.port();
  }();
  std::unique_ptr<ForumServer> later;
  HttpExchange exchange;
  // The forum comes up during the wait after the first try was refused.
  exchange.whileWaiting = [&](const TransferProgress& progress) {
    if (progress.waitingToRetry && !later) {
      later = std::make_unique<ForumServer>(testsupport::ServerOptions{.port = port});
      later->handle(kPath, [](const RecordedRequest&) { return Reply::text("up again"); });
    }
    return true;
  };

  const HttpResponse response = performHttpRequest("http://127.0.0.1:" + std::to_string(port) + kPath, exchange);

  ASSERT_TRUE(later);
  EXPECT_TRUE(response.outcome.completed);
  EXPECT_EQ(response.body, "up again");
  EXPECT_EQ(later->requestsTo(kPath).size(), 1u);
}

// An HTTP date, seconds from the local clock's now.
std::string httpDateFromNow(std::time_t seconds) {
  char text[64];
  const std::time_t then = std::time(nullptr) + seconds;
  std::tm parts{};
  gmtime_r(&then, &parts);
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

TEST_F(RetryTest, ALastingFaultEndsTheRequestAfterOneTry) {
  struct Case {
    const char* name;
    Fault fault;
    long status;
  };
  const Case cases[] = {
      {"404", Fault::withStatus(404), 404},
      {"403", Fault::withStatus(403), 403},
      {"404 cut half-way through its page", Fault::withCutStatus(404), 404},
      {"403 cut half-way through its page", Fault::withCutStatus(403), 403},
      {"503 asking for an hour in seconds", Fault::busy(503, "3600"), 503},
      {"503 asking for an hour as a date", Fault::busy(503, httpDateFromNow(3600)), 503},
  };
  for (const Case& c : cases) {
    for (const bool tls : {false, true}) {
      ForumServer forum;
      forum.handle(kPath, [this](const RecordedRequest&) { return Reply::text(body_, "image/jpeg"); });
      forum.failNext(kPath, c.fault);  // a second try would get the picture
      HttpExchange exchange;
      const std::string address = tls ? forum.httpsUrl(kPath) : forum.httpUrl(kPath);
      const HttpResponse response = performHttpRequest(address, exchange);
      EXPECT_FALSE(response.outcome.completed && response.body == body_) << c.name;
      EXPECT_EQ(response.outcome.status, c.status) << c.name;
      EXPECT_EQ(forum.requestsTo(kPath).size(), 1u) << c.name;
      EXPECT_EQ(forum.connectionCount(), 1) << c.name;
    }
  }

  // Handshakes that fail the same way every time, beside one that broke on the way.
  struct Handshake {
    const char* name;
    testsupport::ServerOptions options;
    int resetHandshakes;
    int endedHandshakes;
    int connections;
  };
  const Handshake handshakes[] = {
      {"a certificate that fails verification", {.certificate = testsupport::untrustedServerCertificate()}, 0, 0, 1},
      {"https to a port that speaks plain HTTP", {.plainHttpOnly = true}, 0, 0, 1},
      {"a handshake reset, tried again", {}, 1, 0, 2},
      {"a handshake ended by a close, tried again", {}, 0, 1, 2},
  };
  for (const Handshake& c : handshakes) {
    ForumServer forum(c.options);
    forum.handle(kPath, [this](const RecordedRequest&) { return Reply::text(body_, "image/jpeg"); });
    forum.cutNextHandshakes(c.resetHandshakes);
    forum.endNextHandshakes(c.endedHandshakes);
    HttpExchange exchange;
    const HttpResponse response = performHttpRequest(forum.httpsUrl(kPath), exchange);
    EXPECT_EQ(response.outcome.completed && response.body == body_, c.connections > 1) << c.name;
    EXPECT_EQ(forum.connectionCount(), c.connections) << c.name;
  }

  server_.clearRequests();
  server_.failNext(kPath, Fault::reset(CutPoint::MidBody));
  HttpExchange full;
  PictureFile fullDisk{.fullDisk = true};
  const HttpResponse refused = performHttpRequest(server_.httpUrl(kPath), full, fullDisk.sink(), fullDisk.restart());
  EXPECT_FALSE(refused.outcome.completed);
  EXPECT_EQ(server_.requestsTo(kPath).size(), 1u) << "a sink that refuses (a full disk) is not tried again";
}

TEST_F(RetryTest, RetryAfterIsMeasuredOnTheServersClockAndAnUnreadableOneMeansNotSoon) {
  // The longest Retry-After honoured is 30 s; a clock 10 minutes off dwarfs it either way.
  constexpr std::time_t kTenMinutes = 600;
  const auto busy = [](std::string retryAfter, std::string date) {
    Fault fault = Fault::busy(503, std::move(retryAfter));
    fault.date = std::move(date);
    return fault;
  };
  struct Case {
    const char* name;
    Fault fault;
    std::size_t requests;  // 1: ended at once; 2: waited, then the picture
  };
  const Case cases[] = {
      {"20 digits", Fault::busy(503, "92233720368547758070"), 1},
      {"a negative number", Fault::busy(503, "-5"), 1},
      {"40 s after a Date 10 minutes behind the local clock",
       busy(httpDateFromNow(-kTenMinutes + 40), httpDateFromNow(-kTenMinutes)), 1},
      {"the very Date of a server 10 minutes ahead of the local clock",
       busy(httpDateFromNow(kTenMinutes), httpDateFromNow(kTenMinutes)), 2},
      {"a date in the past, and no Date", Fault::busy(503, httpDateFromNow(-kTenMinutes)), 2},
  };
  for (const Case& c : cases) {
    server_.clearRequests();
    server_.failNext(kPath, c.fault);
    HttpExchange exchange;
    const HttpResponse response = performHttpRequest(server_.httpUrl(kPath), exchange);
    EXPECT_EQ(server_.requestsTo(kPath).size(), c.requests) << c.name;
    EXPECT_EQ(response.outcome.status, c.requests == 1 ? 503 : 200) << c.name;
    EXPECT_EQ(response.outcome.completed && response.body == body_, c.requests == 2) << c.name;
  }
}

TEST_F(RetryTest, ARequestWithABodyIsNeverSentTwice) {
  for (const Fault& fault : {Fault::busy(503, "0"), Fault::reset(CutPoint::MidBody), Fault::closeWithoutAnswer()}) {
    server_.clearRequests();
    server_.failNext(kPath, fault);
    HttpExchange post;
    post.method = 1;
    post.postText = "once=1";
    const HttpResponse response = performHttpRequest(server_.httpUrl(kPath), post);
    EXPECT_TRUE(response.body != body_);
    EXPECT_EQ(server_.requestsTo(kPath).size(), 1u);
  }
}

TEST_F(RetryTest, TheHookEndsALongWaitAtOnce) {
  TransferSettings settings = transferSettings();
  settings.retry.firstWait = 10min;
  setTransferSettingsForTesting(settings);
  server_.failNext(kPath, Fault::busy(503));
  int turnsWhileWaiting = 0;
  HttpExchange exchange;
  // Closing the window: the hook turns through the wait a while, then says stop.
  exchange.whileWaiting = [&turnsWhileWaiting](const TransferProgress& progress) {
    if (progress.waitingToRetry) ++turnsWhileWaiting;
    return turnsWhileWaiting < 5;
  };

  const Clock::time_point started = Clock::now();
  const HttpResponse response = performHttpRequest(server_.httpUrl(kPath), exchange);

  // The wait was ten minutes; a wait that ignored the hook would run it out.
  EXPECT_LT(Clock::now() - started, 1min);
  EXPECT_EQ(turnsWhileWaiting, 5);
  EXPECT_FALSE(response.outcome.completed);
  EXPECT_EQ(response.body, "");
  EXPECT_EQ(server_.requestsTo(kPath).size(), 1u);
}

}  // namespace
}  // namespace postpics
