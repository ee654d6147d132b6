// Requests that cannot finish: refused, untrusted, cut, stalled, looping, unopenable, and how
// proxies are chosen. None may take longer than the shortened time-outs.

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/test_certificates.h"
#include "web/http_request.h"
#include "web/response_headers.h"
#include "wire_fixture.h"

namespace postpics {
namespace {

using testsupport::ForumServer;
using testsupport::RecordedRequest;
using testsupport::Reply;
using Clock = std::chrono::steady_clock;

const Text kSpaces(kRawHeaderBufferSize, ' ');

// A port on 127.0.0.1 where nothing listens any more.
int deadPort() {
  const ForumServer gone;
  return gone.port();
}

// The caller's variables filled with values a request may not lose or must rewrite.
HttpExchange filledExchange() {
  HttpExchange exchange;
  exchange.method = 1;
  exchange.postText = "a=1";
  exchange.cookies = "a=1 ;b=2";
  exchange.newCookies = "stale=1";
  exchange.headers = "X-Caller: 1";
  exchange.redirectLocation = "";
  exchange.postBytes = "";
  exchange.rawHeaders = "stale";
  return exchange;
}

// What a request leaves behind when no response header block arrived.
void expectNoResponseOutputs(const HttpExchange& exchange, const std::string& what) {
  EXPECT_EQ(exchange.rawHeaders, kSpaces) << what;
  EXPECT_EQ(exchange.redirectLocation, kSpaces) << what;
  EXPECT_EQ(exchange.newCookies, "") << what;
  EXPECT_EQ(exchange.cookies, "a=1; b=2") << what;
  EXPECT_EQ(exchange.postBytes, "a=1") << what;
  EXPECT_TRUE(exchange.headers.starts_with("X-Caller: 1\r\nReferer: ")) << what;
}

class HttpRequestFailure : public WireTest {};

TEST_F(HttpRequestFailure, RefusedConnectionsAndUntrustedCertificatesGiveNothing) {
  ForumServer untrusted({.certificate = testsupport::untrustedServerCertificate()});
  struct Case {
    std::string what;
    std::string address;
  };
  const Case cases[] = {
      {"dead port", "http://127.0.0.1:" + std::to_string(deadPort()) + "/x"},
      {"dead port over TLS", "https://127.0.0.1:" + std::to_string(deadPort()) + "/x"},
      {"certificate from a CA nobody trusts", untrusted.httpsUrl("/x")},
  };
  for (const Case& c : cases) {
    HttpExchange exchange = filledExchange();
    const auto started = Clock::now();
    const HttpResponse response = performHttpRequest(c.address, exchange);
    // Refused at once, or given up after the shortened connect time-out at the most; ten times that
    // leaves any machine's pace out of it.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(10 * kShortTimeoutSeconds)) << c.what;
    EXPECT_FALSE(response.outcome.completed) << c.what;
    EXPECT_EQ(response.outcome.status, 0) << c.what;
    EXPECT_EQ(response.body, "") << c.what;
    expectNoResponseOutputs(exchange, c.what);
  }
  EXPECT_TRUE(untrusted.requests().empty()) << "no request may pass a refused handshake";
}

TEST_F(HttpRequestFailure, TheTestServerIsTrustedOnlyThroughTheExtraCaFile) {
  server_.handle("/p", [](const RecordedRequest&) { return Reply::text("secret"); });
  trustServer(false);
  EXPECT_EQ(httpRequest(server_.httpsUrl("/p")), "");
  trustServer(true);
  EXPECT_EQ(httpRequest(server_.httpsUrl("/p")), "secret");
}

// The trust store is kept between requests, so each change of the extra CA file must still take
// effect at once: the CA named now is trusted, the one named before no longer is.
TEST_F(HttpRequestFailure, TrustFollowsEveryChangeOfTheExtraCaFile) {
  ForumServer other({.certificate = testsupport::untrustedServerCertificate()});
  server_.handle("/p", [](const RecordedRequest&) { return Reply::text("test CA"); });
  other.handle("/p", [](const RecordedRequest&) { return Reply::text("second CA"); });
  struct Case {
    std::string what;
    std::string extraCaFile;
    std::string fromServer;  // "" when its certificate must be refused
    std::string fromOther;
  };
  const Case cases[] = {
      {"test CA", ForumServer::caFile(), "test CA", ""},
      {"second CA instead", testsupport::untrustedServerCertificate().caFile, "", "second CA"},
      {"test CA again", ForumServer::caFile(), "test CA", ""},
      {"no extra CA", "", "", ""},
      {"second CA again", testsupport::untrustedServerCertificate().caFile, "", "second CA"},
  };
  for (const Case& c : cases) {
    TransferSettings settings = transferSettings();
    settings.extraCaFile = c.extraCaFile;
    setTransferSettingsForTesting(settings);
    EXPECT_EQ(httpRequest(server_.httpsUrl("/p")), c.fromServer) << c.what;
    EXPECT_EQ(httpRequest(other.httpsUrl("/p")), c.fromOther) << c.what;
  }
}

TEST_F(HttpRequestFailure, ACutBodyComesBackAsFarAsItArrived) {
  Reply cut = Reply::text("0123456789");
  cut.ending = Reply::Ending::CutMidBody;
  server_.handle("/cut", [cut](const RecordedRequest&) { return cut; });
  HttpExchange exchange;
  const HttpResponse response = performHttpRequest(server_.httpUrl("/cut"), exchange);
  EXPECT_FALSE(response.outcome.completed);
  EXPECT_EQ(response.outcome.status, 200);
  EXPECT_EQ(response.body, "01234");
  EXPECT_TRUE(exchange.rawHeaders.starts_with("HTTP/1.1 200 OK\r\n")) << "the header block did arrive";
}

TEST_F(HttpRequestFailure, AStalledTransferEndsAfterTheIdleTimeoutAndOneMoreTry) {
  Reply stalled = Reply::text("never sent");
  stalled.ending = Reply::Ending::StallAfterHeaders;
  server_.handle("/stall", [stalled](const RecordedRequest&) { return stalled; });
  HttpExchange exchange;
  const auto started = Clock::now();
  const HttpResponse response = performHttpRequest(server_.httpUrl("/stall"), exchange);
  // Two stall windows of the shortened settings; the default would be two minutes.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(30 * kShortTimeoutSeconds));
  EXPECT_FALSE(response.outcome.completed);
  EXPECT_EQ(response.body, "");
  EXPECT_EQ(server_.requestsTo("/stall").size(), 2u);
}

TEST_F(HttpRequestFailure, ARedirectLoopEndsAfterTheLastAllowedHop) {
  server_.handle("/loop", [this](const RecordedRequest&) { return Reply::redirect(server_.httpUrl("/loop")); });
  HttpExchange exchange;
  const HttpResponse response = performHttpRequest(server_.httpUrl("/loop"), exchange);
  EXPECT_FALSE(response.outcome.completed);
  EXPECT_EQ(server_.requests().size(), static_cast<std::size_t>(kFewRedirects + 1));
}

TEST_F(HttpRequestFailure, ARequestThatCannotBeOpenedLeavesEveryParameterAsItWas) {
  const char* addresses[] = {"", "http:///x", "http://a b/x", "http://user@a.b.c/x", "http://127.0.0.1:70000/x"};
  for (const char* address : addresses) {
    HttpExchange exchange = filledExchange();
    exchange.proxy = "";
    const HttpResponse response = performHttpRequest(address, exchange);
    const HttpExchange before = filledExchange();
    EXPECT_EQ(response.body, "") << address;
    EXPECT_FALSE(response.outcome.completed) << address;
    EXPECT_EQ(exchange.headers, before.headers) << address;
    EXPECT_EQ(exchange.cookies, before.cookies) << address;
    EXPECT_EQ(exchange.newCookies, before.newCookies) << address;
    EXPECT_EQ(exchange.postBytes, before.postBytes) << address;
    EXPECT_EQ(exchange.redirectLocation, before.redirectLocation) << address;
    EXPECT_EQ(exchange.rawHeaders, before.rawHeaders) << address;
  }
}

// Sets a variable for the life of the object, then restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(HttpRequestFailure, DirectAndEmptyProxySessionsIgnoreProxyVariables) {
  server_.handle("/p", [](const RecordedRequest&) { return Reply::text("direct"); });
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(deadPort());
  const ScopedEnvironment httpProxy("http_proxy", nowhere);
  const ScopedEnvironment allProxy("ALL_PROXY", nowhere);

  EXPECT_EQ(httpRequest(server_.httpUrl("/p")), "direct") << "direct session";
  EXPECT_EQ(httpGetText(server_.httpUrl("/p")), "direct") << "proxy session with an empty server";
  HttpExchange emptyProxy;
  emptyProxy.proxy = "";
  EXPECT_EQ(httpRequest(server_.httpUrl("/p"), emptyProxy), "direct") << "proxy supplied empty";
  for (const RecordedRequest& request : server_.requests()) EXPECT_EQ(request.target, "/p");
}

TEST_F(HttpRequestFailure, AProxyServerCarriesHttpAddressesOnly) {
  server_.handle("/p", [](const RecordedRequest&) { return Reply::text("through"); });
  const ScopedEnvironment noProxy("no_proxy", "*");  // the session's own choice wins

  HttpExchange viaProxy;
  viaProxy.proxy = server_.host();
  // A host that cannot be reached directly: only the proxy can answer for it.
  EXPECT_EQ(httpGetText("http://forum.invalid/p?x=1", viaProxy), "through");
  EXPECT_EQ(onlyRequest().target, "http://forum.invalid/p?x=1");

  server_.clearRequests();
  HttpExchange secure;
  secure.proxy = "127.0.0.1:" + std::to_string(deadPort());
  EXPECT_EQ(httpGetText(server_.httpsUrl("/p"), secure), "through") << "https goes direct";
  EXPECT_EQ(onlyRequest().target, "/p");
}

}  // namespace
}  // namespace postpics
