// Connections kept between requests: used again only for the same scheme, host and port, never
// carrying anything of one request into the next, and never failing a request when the server
// has closed or silently dropped them.

#include <string>

#include "support/forum_server.h"
#include "web/http_request.h"
#include "wire_fixture.h"

namespace postpics {
namespace {

using testsupport::ConnectionUse;
using testsupport::ForumServer;
using testsupport::RecordedRequest;
using testsupport::Reply;

enum class Scheme { Http, Https };

std::string addressOn(const ForumServer& server, Scheme scheme, const std::string& target) {
  return scheme == Scheme::Https ? server.httpsUrl(target) : server.httpUrl(target);
}

// Answers every path with its own name, and sets a cookie, so a test sees whether anything of an
// earlier answer came back.
void answerWithPath(ForumServer& server, const std::string& path) {
  server.handle(path, [path](const RecordedRequest&) {
    Reply reply = Reply::text(path);
    reply.headers.emplace_back("Set-Cookie", "seen=" + path.substr(1));
    return reply;
  });
}

class KeptConnectionTest : public WireTest {
 protected:
  // Where a test sends requests into silence on purpose: every answer that is to come at all
  // comes at once, so a second is plenty.
  static constexpr long kShortAnswerGraceSeconds = 1;
  // Everywhere else: an answer held up by a busy machine must never look like silence, or it
  // would be sent again and the connection counts would be off.
  static constexpr long kGenerousAnswerGraceSeconds = 60;

  KeptConnectionTest() {
    TransferSettings settings = transferSettings();
    // Long enough that only the kept-connection rule can rescue a request sent into silence.
    settings.stallWindowSeconds = 10;
    settings.keptConnectionAnswerSeconds = kGenerousAnswerGraceSeconds;
    setTransferSettingsForTesting(settings);
  }

  static void graceForSilentConnections(long seconds) {
    TransferSettings settings = transferSettings();
    settings.keptConnectionAnswerSeconds = seconds;
    setTransferSettingsForTesting(settings);
  }

  // A completed 200 with the path as its body; what went wrong otherwise.
  static std::string fetch(const std::string& address, const std::string& expectedBody) {
    HttpExchange exchange;
    const HttpResponse response = performHttpRequest(address, exchange);
    if (!response.outcome.completed) return "transfer failed: " + address;
    if (response.outcome.status != 200) return "status " + std::to_string(response.outcome.status);
    return response.body == expectedBody ? "" : "body " + response.body;
  }
};

TEST_F(KeptConnectionTest, RequestsToOneServerShareOneConnectionPerSchemeAndCarryNothingOver) {
  ForumServer server;
  for (const char* path : {"/a", "/b", "/c"}) answerWithPath(server, path);
  const struct {
    Scheme scheme;
    const char* path;
  } requests[] = {{Scheme::Https, "/a"}, {Scheme::Http, "/b"}, {Scheme::Https, "/c"},
                  {Scheme::Http, "/a"},  {Scheme::Https, "/b"}, {Scheme::Http, "/c"}};

  for (const auto& request : requests) {
    EXPECT_EQ(fetch(addressOn(server, request.scheme, request.path), request.path), "") << request.path;
  }

  // One plain and one TLS connection; every request arrived over the kind its address named.
  EXPECT_EQ(server.connectionCount(), 2);
  const auto recorded = server.requests();
  ASSERT_EQ(recorded.size(), std::size(requests));
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_EQ(recorded[i].tls, requests[i].scheme == Scheme::Https) << "request " << i;
    // The cookies set by earlier answers are the caller's business, not the connection's.
    EXPECT_FALSE(recorded[i].hasHeader("Cookie")) << "request " << i;
  }
}

TEST_F(KeptConnectionTest, AnotherPortGetsAConnectionOfItsOwn) {
  ForumServer first;
  ForumServer second;
  answerWithPath(first, "/first");
  answerWithPath(second, "/second");

  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(fetch(first.httpsUrl("/first"), "/first"), "") << "round " << round;
    EXPECT_EQ(fetch(second.httpsUrl("/second"), "/second"), "") << "round " << round;
  }

  EXPECT_EQ(first.connectionCount(), 1);
  EXPECT_EQ(second.connectionCount(), 1);
  EXPECT_EQ(first.requestsTo("/first").size(), 2u);
  EXPECT_EQ(second.requestsTo("/second").size(), 2u);
}

struct EndedConnectionCase {
  const char* name;
  ConnectionUse use;
  Scheme scheme;
  bool silent = false;  // the server drops connections without a word: only the grace rescues them
};
void PrintTo(const EndedConnectionCase& c, std::ostream* out) { *out << c.name; }

class EndedConnectionTest : public KeptConnectionTest, public ::testing::WithParamInterface<EndedConnectionCase> {};

TEST_P(EndedConnectionTest, TheNextRequestGoesOutOnANewConnection) {
  if (GetParam().silent) graceForSilentConnections(kShortAnswerGraceSeconds);
  ForumServer server({.connections = GetParam().use});
  answerWithPath(server, "/a");
  answerWithPath(server, "/b");
  answerWithPath(server, "/c");

  EXPECT_EQ(fetch(addressOn(server, GetParam().scheme, "/a"), "/a"), "");
  EXPECT_EQ(fetch(addressOn(server, GetParam().scheme, "/b"), "/b"), "");
  EXPECT_EQ(fetch(addressOn(server, GetParam().scheme, "/c"), "/c"), "");

  EXPECT_EQ(server.connectionCount(), 3);
  EXPECT_EQ(server.requestsTo("/b").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, EndedConnectionTest,
    ::testing::Values(EndedConnectionCase{"SaysConnectionCloseHttp", ConnectionUse::CloseAfterEachAnswer, Scheme::Http},
                      EndedConnectionCase{"SaysConnectionCloseHttps", ConnectionUse::CloseAfterEachAnswer, Scheme::Https},
                      EndedConnectionCase{"HangsUpIdleHttp", ConnectionUse::HangUpAfterEachAnswer, Scheme::Http},
                      EndedConnectionCase{"HangsUpIdleHttps", ConnectionUse::HangUpAfterEachAnswer, Scheme::Https},
                      EndedConnectionCase{"DropsSilentlyHttp", ConnectionUse::GoSilentAfterEachAnswer, Scheme::Http, true},
                      EndedConnectionCase{"DropsSilentlyHttps", ConnectionUse::GoSilentAfterEachAnswer, Scheme::Https, true}),
    [](const ::testing::TestParamInfo<EndedConnectionCase>& info) { return std::string(info.param.name); });

TEST_F(KeptConnectionTest, ABodyIsNeverSentTwiceIntoASilentConnection) {
  ForumServer server({.connections = ConnectionUse::GoSilentAfterEachAnswer});
  answerWithPath(server, "/a");
  EXPECT_EQ(fetch(server.httpUrl("/a"), "/a"), "");

  TransferSettings settings = transferSettings();
  settings.stallWindowSeconds = 2;
  setTransferSettingsForTesting(settings);
  HttpExchange post;
  post.method = 1;
  post.postText = "once=1";
  const HttpResponse response = performHttpRequest(server.httpUrl("/a"), post);

  // It waits for the stall rule instead, and fails: the server may have acted on it already.
  EXPECT_FALSE(response.outcome.completed);
  EXPECT_EQ(server.connectionCount(), 1);
}

}  // namespace
}  // namespace postpics
