// What a request puts on the wire and what the caller gets back from a well-behaved server.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "web/http_request.h"
#include "web/request_headers.h"
#include "web/response_headers.h"
#include "wire_fixture.h"

namespace postpics {
namespace {

using testsupport::RecordedRequest;
using testsupport::Reply;

using Lines = std::vector<std::string>;

// The agent line expected whenever the caller's headers name no agent of their own.
const std::string kDefaultAgentLine = std::string("User-Agent: ") + kDefaultAgent;
// Expected on every request, GET without a body included, as the cases below show.
const std::string kFormContentType = "Content-Type: application/x-www-form-urlencoded";

// "@" in a line stands for the address of the request.
Lines withAddress(Lines lines, const std::string& address) {
  // Only the first '@' of a line is replaced, which is enough because each expected line holds at
  // most one.
  for (std::string& line : lines) {
    if (const auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, address);
  }
  return lines;
}

// server_ and onlyRequest come from WireTest; this fixture adds a page at /p/1 answering "page
// one" for every test.
class HttpRequestWire : public WireTest {
 protected:
  HttpRequestWire() {
    server_.handle("/p/1", [](const RecordedRequest&) { return Reply::text("page one"); });
  }
  // The recorded lines always start with Host, which the caller never supplies, so expectations
  // list only what follows it.
  Lines hostThen(const Lines& lines) const {
    Lines all = {"Host: " + server_.host()};
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
  }
};

// The expected order is Host, User-Agent, Referer, Accept, Accept-Language and Content-Type; a
// bare address means the address itself is sent as Referer.
TEST_F(HttpRequestWire, AnAddressAloneSendsTheFourDefaultLinesWithTheAddressAsReferer) {
  const std::string address = server_.httpUrl("/p/1?Kw=A");
  HttpExchange exchange;
  const HttpResponse response = performHttpRequest(address, exchange);

  EXPECT_EQ(response.body, "page one");
  EXPECT_TRUE(response.outcome.completed);
  EXPECT_EQ(response.outcome.status, 200);
  const RecordedRequest request = onlyRequest();
  EXPECT_EQ(request.requestLine, "GET /p/1?Kw=A HTTP/1.1");
  EXPECT_EQ(request.headerLines, hostThen({kDefaultAgentLine, "Referer: " + address, "Accept: */*",
                                           "Accept-Language: zh-cn", kFormContentType}));
  EXPECT_EQ(request.body, "");
  // The caller's headers are rewritten to hold the added defaults joined by CRLF with no trailing
  // line end; the agent line is not among them.
  EXPECT_EQ(exchange.headers,
            "Referer: " + address + "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n" + kFormContentType);
}

TEST_F(HttpRequestWire, AnAddressWithoutSchemeGoesOverHttpAndIsTheRefererUnchanged) {
  const std::string address = server_.host() + "/p/1";
  EXPECT_EQ(httpRequest(address), "page one");
  const RecordedRequest request = onlyRequest();
  EXPECT_FALSE(request.tls);
  EXPECT_EQ(request.requestLine, "GET /p/1 HTTP/1.1");
  EXPECT_EQ(request.header("Referer"), address);
}

// The CR and LF are percent-encoded in both places, but the blank is escaped as %20 only in the
// request target, while the Referer keeps it as written.
TEST_F(HttpRequestWire, ALineBreakInTheAddressAddsNoHeaderLine) {
  // Picture addresses come from album answers, where "\r\n" decodes to a real line break.
  const std::string address = server_.httpUrl("/p/1?a=1\r\nX-Injected: 1");
  HttpExchange exchange;
  EXPECT_EQ(httpRequest(address, exchange), "page one");

  const RecordedRequest request = onlyRequest();
  EXPECT_FALSE(request.hasHeader("X-Injected"));
  EXPECT_EQ(request.header("Referer"), server_.httpUrl("/p/1?a=1%0D%0AX-Injected: 1"));
  EXPECT_EQ(request.target, "/p/1?a=1%0D%0AX-Injected:%201");
}

// Not a fixture test: it binds port 80 itself and skips when the server constructor throws. An
// address with a colon but no digits must reach that port.
TEST(HttpRequestPort, AColonWithoutDigitsConnectsToTheSchemesOwnPort) {
  std::unique_ptr<testsupport::ForumServer> onPort80;
  try {
    onPort80 = std::make_unique<testsupport::ForumServer>(testsupport::ServerOptions{.port = 80});
  } catch (const std::exception& e) {
    GTEST_SKIP() << "port 80 is not free here: " << e.what();
  }
  onPort80->handle("/x", [](const RecordedRequest&) { return Reply::text("on 80"); });
  EXPECT_EQ(httpRequest("http://127.0.0.1:/x"), "on 80");
}

// Percent escapes and dot segments go out untouched, blanks and tabs become %20 and %09, and a
// missing path becomes "/".
TEST_F(HttpRequestWire, ThePathGoesOutAsWrittenWithBlanksEscaped) {
  struct Case {
    std::string addressTarget;
    std::string wireTarget;
  };
  const Case cases[] = {
      {"/Pic?N=1&Q=%41", "/Pic?N=1&Q=%41"},
      {"/x/../y", "/x/../y"},
      {"/a b?q=c\td", "/a%20b?q=c%09d"},
      {"", "/"},
      {"?x=1", "/"},  // the query belongs to the host then, as the address is split
  };
  for (const Case& c : cases) {
    // Cleared per case so that onlyRequest sees just this case's request.
    server_.clearRequests();
    httpRequest(server_.httpUrl(c.addressTarget));
    EXPECT_EQ(onlyRequest().target, c.wireTarget) << c.addressTarget;
  }
}

// The first case shows that a lowercase referer line does not stop the default Referer from being
// added, while a caller's Accept-Language replaces the default one. When a caller line's name
// merely contains user-agent, its value becomes a User-Agent line placed first.
TEST_F(HttpRequestWire, CallerLinesGoOutInOrderAndDecideAgentAndDefaults) {
  struct Case {
    const char* what;
    Text headers;
    Lines linesAfterHost;
  };
  const Case cases[] = {
      {"user-agent in any case names the agent; referer is searched with case",
       "user-agent: X\r\nreferer: y",
       {"user-agent: X", "referer: y", "Referer: @", "Accept: */*", "Accept-Language: zh-cn", kFormContentType}},
      {"the single User-Agent line", "User-Agent: X",
       {"User-Agent: X", "Referer: @", "Accept: */*", "Accept-Language: zh-cn", kFormContentType}},
      {"a caller's Accept-Language is kept and the others still come", "Accept-Language: en",
       {kDefaultAgentLine, "Accept-Language: en", "Referer: @", "Accept: */*", kFormContentType}},
      {"the agent found inside another line's name", "X-User-Agent: Y\r\nA: b",
       {"User-Agent: Y", "X-User-Agent: Y", "A: b", "Referer: @", "Accept: */*", "Accept-Language: zh-cn",
        kFormContentType}},
      {"an agent never carries a line break onto the wire", "Accept-Language: en\r\nX-User-Agent: c",
       {"User-Agent: en", "Accept-Language: en", "X-User-Agent: c", "Referer: @", "Accept: */*", kFormContentType}},
      {"a bare line feed still ends a line", "X-A: 1\nX-B: 2",
       {kDefaultAgentLine, "X-A: 1", "X-B: 2", "Referer: @", "Accept: */*", "Accept-Language: zh-cn",
        kFormContentType}},
  };
  const std::string address = server_.httpUrl("/p/1");
  for (const Case& c : cases) {
    server_.clearRequests();
    HttpExchange exchange;
    exchange.headers = c.headers;
    EXPECT_EQ(httpRequest(address, exchange), "page one") << c.what;
    EXPECT_EQ(onlyRequest().headerLines, hostThen(withAddress(c.linesAfterHost, address))) << c.what;
    // Ties the wire behaviour to withDefaultHeaders: the rewritten caller headers must be exactly
    // what that helper builds for the same address and an empty third argument.
    EXPECT_EQ(exchange.headers, withDefaultHeaders(c.headers, address, "")) << c.what;
  }
}

// Method 1 sends POST, any other nonzero method sends GET with a body, and method 0 sends GET with
// no body; postBytes is filled from postText when empty and takes precedence when set.
TEST_F(HttpRequestWire, ABodyGoesOutWheneverTheMethodIsNotZero) {
  struct Case {
    const char* what;
    int method;
    Text postText;
    Bytes postBytes;
    std::string verb;
    Bytes wireBody;
    Bytes postBytesAfter;
  };
  // Built with an explicit length so the embedded NUL stays in, which checks that the body is not
  // cut at it.
  const Bytes binary("x\0y", 3);
  // 3 << 19 is 1572864 bytes.
  const Bytes large(3 << 19, 'L');  // 1.5 MB: past where libcurl would ask for 100 Continue
  const Case cases[] = {
      {"POST from postText", 1, "a=1", "", "POST", "a=1", "a=1"},
      {"postBytes win over postText", 1, "a=1", binary, "POST", binary, binary},
      {"an empty body", 1, "", "", "POST", "", ""},
      {"a large body goes out without waiting for 100 Continue", 1, "", large, "POST", large, large},
      {"any other method is GET with a body", 2, "a=1", "", "GET", "a=1", "a=1"},
      {"method 0 sends no body and leaves postBytes", 0, "a=1", "", "GET", "", ""},
  };
  for (const Case& c : cases) {
    server_.clearRequests();
    HttpExchange exchange;
    exchange.method = c.method;
    exchange.postText = c.postText;
    exchange.postBytes = c.postBytes;
    EXPECT_EQ(httpRequest(server_.httpUrl("/p/1"), exchange), "page one") << c.what;
    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, c.verb) << c.what;
    EXPECT_EQ(request.body, c.wireBody) << c.what;
    // With method 0 no Content-Length value may be sent; otherwise it must match the sent body
    // length, zero for an empty body.
    EXPECT_EQ(request.header("Content-Length"), c.method == 0 ? "" : std::to_string(c.wireBody.size())) << c.what;
    // No Expect line is allowed, so even the large body goes out without waiting for an interim
    // answer.
    EXPECT_FALSE(request.hasHeader("Expect")) << c.what;
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded") << c.what;
    EXPECT_EQ(exchange.postBytes, c.postBytesAfter) << c.what;
  }
}

// The stored cookie string goes out unchanged as the last header line, even unnormalised;
// newCookies gets each Set-Cookie's name=value without attributes, joined by ";", and cookies is
// merged as mergeCookies does.
TEST_F(HttpRequestWire, CookiesGoOutAsOneLineAndComeBackMerged) {
  struct Case {
    const char* what;
    Lines setCookies;
    Text cookies;
    Text newCookies;
    Text mergedCookies;
  };
  const Case cases[] = {
      {"two new cookies before the kept one", {"a=1; path=/", "b=2; path=/"}, "b=0; c=3", "a=1;b=2", "a=1; b=2; c=3"},
      {"a deleted cookie leaves", {"c=deleted; path=/"}, "a=1; c=3", "c=deleted", "a=1"},
      {"no Set-Cookie only normalises", {}, "a=1 ;b=2", "", "a=1; b=2"},
  };
  for (const Case& c : cases) {
    server_.clearRequests();
    // Capturing c by reference is sound because the request completes within the same iteration.
    server_.handle("/login", [&c](const RecordedRequest&) {
      Reply reply = Reply::text("ok");
      for (const std::string& cookie : c.setCookies) reply.headers.emplace_back("Set-Cookie", cookie);
      return reply;
    });
    HttpExchange exchange;
    exchange.cookies = c.cookies;
    httpRequest(server_.httpUrl("/login"), exchange);
    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.header("Cookie"), c.cookies) << c.what;
    EXPECT_EQ(request.headerLines.back(), "Cookie: " + c.cookies) << c.what;
    EXPECT_EQ(exchange.newCookies, c.newCookies) << c.what;
    EXPECT_EQ(exchange.cookies, c.mergedCookies) << c.what;
  }
}

// When the redirect is followed, the raw headers are those of the final 200 answer, so no Location
// line is left, and redirectLocation then holds the same text as the raw header block.
TEST_F(HttpRequestWire, AFollowedRedirectAnswersWithTheTargetAndItsWholeHeaderBlock) {
  Reply moved = Reply::redirect(server_.httpUrl("/p/1"));
  moved.body = "moved";
  server_.handle("/old", [moved](const RecordedRequest&) { return moved; });

  HttpExchange followed;
  const HttpResponse response = performHttpRequest(server_.httpUrl("/old"), followed);
  EXPECT_EQ(response.body, "page one");
  EXPECT_EQ(response.outcome.status, 200);
  EXPECT_TRUE(followed.rawHeaders.starts_with("HTTP/1.1 200 OK\r\n")) << followed.rawHeaders;
  EXPECT_TRUE(followed.rawHeaders.ends_with("\r\n\r\n")) << followed.rawHeaders;
  EXPECT_EQ(followed.rawHeaders.find("Location"), std::string::npos);
  EXPECT_EQ(followed.redirectLocation, followed.rawHeaders);
  EXPECT_EQ(server_.requests().size(), 2u);

  server_.clearRequests();
  HttpExchange notFollowed;
  // Unfollowed, the 302 counts as completed with its own body, and redirectLocation carries the
  // Location value.
  notFollowed.noRedirect = true;
  const HttpResponse redirect = performHttpRequest(server_.httpUrl("/old"), notFollowed);
  EXPECT_EQ(redirect.body, "moved");
  EXPECT_EQ(redirect.outcome.status, 302);
  EXPECT_TRUE(redirect.outcome.completed);
  EXPECT_TRUE(notFollowed.rawHeaders.starts_with("HTTP/1.1 302 Found\r\n")) << notFollowed.rawHeaders;
  EXPECT_EQ(notFollowed.redirectLocation, server_.httpUrl("/p/1"));
  EXPECT_EQ(server_.requests().size(), 1u);
}

// The redirect switches scheme on the same server: the first request is plain, the second arrives
// over TLS with the target path.
TEST_F(HttpRequestWire, ARedirectFromHttpToHttpsIsFollowed) {
  server_.handle("/plain", [this](const RecordedRequest&) { return Reply::redirect(server_.httpsUrl("/p/1")); });
  EXPECT_EQ(httpRequest(server_.httpUrl("/plain")), "page one");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].tls);
  EXPECT_TRUE(requests[1].tls);
  EXPECT_EQ(requests[1].target, "/p/1");
}

// TLS must not change the header lines: the same Host-first order as plain HTTP is expected.
TEST_F(HttpRequestWire, HttpsRequestsCarryTheSameLines) {
  const std::string address = server_.httpsUrl("/p/1");
  EXPECT_EQ(httpGetText(address), "page one");
  const RecordedRequest request = onlyRequest();
  EXPECT_TRUE(request.tls);
  EXPECT_EQ(request.headerLines, hostThen({kDefaultAgentLine, "Referer: " + address, "Accept: */*",
                                           "Accept-Language: zh-cn", kFormContentType}));
}

// With no Location line, a Content-Location value is what ends up in redirectLocation.
TEST_F(HttpRequestWire, AContentLocationLineIsTakenAsTheLocation) {
  server_.handle("/described", [](const RecordedRequest&) {
    Reply reply = Reply::text("x");
    reply.headers.emplace_back("Content-Location", "/x");
    return reply;
  });
  HttpExchange exchange;
  httpRequest(server_.httpUrl("/described"), exchange);
  EXPECT_EQ(exchange.redirectLocation, "/x");
}

// A block of kRawHeaderBufferSize - 1 bytes leaves room for the terminating NUL and is parsed; one
// byte more is not, and then rawHeaders and redirectLocation are kRawHeaderBufferSize spaces and
// no cookie is taken, though the body still comes back.
TEST_F(HttpRequestWire, AHeaderBlockCountsOnlyWhenItFitsTheBufferWithItsNul) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n"
                           "Location: /next\r\nSet-Cookie: a=1; path=/\r\nX-Fill: ";
  const std::string end = "\r\n\r\n";
  struct Case {
    std::size_t blockSize;
    bool fits;
  };
  const Case cases[] = {{kRawHeaderBufferSize - 1, true}, {kRawHeaderBufferSize, false}};
  for (const Case& c : cases) {
    Reply reply;
    // The filler is sized so that head, filler and end together are exactly blockSize bytes.
    reply.rawHeaderBlock = head + std::string(c.blockSize - head.size() - end.size(), 'f') + end;
    reply.body = "body";
    server_.handle("/big", [reply](const RecordedRequest&) { return reply; });
    HttpExchange exchange;
    EXPECT_EQ(httpRequest(server_.httpUrl("/big"), exchange), "body") << c.blockSize;
    const Text spaces(kRawHeaderBufferSize, ' ');
    EXPECT_EQ(exchange.rawHeaders, c.fits ? reply.rawHeaderBlock : spaces) << c.blockSize;
    EXPECT_EQ(exchange.redirectLocation, c.fits ? "/next" : spaces) << c.blockSize;
    EXPECT_EQ(exchange.newCookies, c.fits ? "a=1" : "") << c.blockSize;
  }
}

// The unregistered path answers 404, and a full answer with an error status still counts as
// completed.
TEST_F(HttpRequestWire, AnErrorStatusStillCompletesWithItsBody) {
  HttpExchange exchange;
  const HttpResponse response = performHttpRequest(server_.httpUrl("/nowhere"), exchange);
  EXPECT_TRUE(response.outcome.completed);
  EXPECT_EQ(response.outcome.status, 404);
  EXPECT_TRUE(exchange.rawHeaders.starts_with("HTTP/1.1 404")) << exchange.rawHeaders;
}

}  // namespace
}  // namespace postpics
