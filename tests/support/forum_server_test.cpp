/*
 * Checks the forum server end to end. Most checks use a curl-driven fetch over both the plain and
 * the TLS scheme of one port. Raw socket exchanges are used where the exact bytes on the wire
 * matter. Raw-exchange tests use servers that close after each answer, and cases that would
 * otherwise mix logs or handlers each get a fresh server.
 */
#include "support/forum_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "support/wire_client.h"

namespace postpics::testsupport {
namespace {

using namespace std::chrono_literals;

struct Scheme {
  const char* name;
  bool tls;
};
// Plain comes first, which the first test relies on when it expects requests[0] to be plain and
// requests[1] over TLS.
constexpr Scheme kSchemes[] = {{"http", false}, {"https", true}};

std::string urlFor(const ForumServer& server, const Scheme& scheme, std::string_view target) {
  return scheme.tls ? server.httpsUrl(target) : server.httpUrl(target);
}

TEST(ForumServer, AnswersPlainHttpAndTlsOnTheSamePort) {
  ForumServer server;
  server.handle("/echo", Reply::echo);
  for (const Scheme& scheme : kSchemes) {
    const FetchResult result = fetch(urlFor(server, scheme, "/echo?n=1"), {.caFile = server.caFile()});
    EXPECT_EQ(result.code, CURLE_OK) << scheme.name;
    EXPECT_EQ(result.status, 200) << scheme.name;
    // rfind at position 0 checks that the echoed body starts with the request line, query
    // included, and the Host header curl sent.
    EXPECT_EQ(result.body.rfind("GET /echo?n=1 HTTP/1.1\r\nHost: " + server.host() + "\r\n", 0), 0u) << result.body;
  }
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].tls);
  EXPECT_TRUE(requests[1].tls);
}

TEST(ForumServer, RecordsEachRequestAsItArrived) {
  struct Case {
    const char* name;
    std::string sent;
    std::string requestLine;
    std::string path;
    std::vector<std::string> headerLines;
    std::string body;
  };
  // In turn: header lines are stored raw in order; only Content-Length bytes form the body, so
  // EXTRA is dropped; and path loses the query and the absolute form's scheme and host.
  const Case cases[] = {
      {"header lines kept in order, spacing and case",
       "GET /p/1?a=1&b=%E4 HTTP/1.1\r\nuser-agent:  Odd \r\nX-Empty:\r\nHost: h\r\n\r\n",
       "GET /p/1?a=1&b=%E4 HTTP/1.1", "/p/1", {"user-agent:  Odd ", "X-Empty:", "Host: h"}, ""},
      {"body of Content-Length, not the bytes after it",
       "POST /form HTTP/1.1\r\nContent-Length: 5\r\n\r\nhelloEXTRA", "POST /form HTTP/1.1", "/form",
       {"Content-Length: 5"}, "hello"},
      {"absolute target of a proxy client", "GET http://example.invalid:81/p/2?x=1 HTTP/1.1\r\n\r\n",
       "GET http://example.invalid:81/p/2?x=1 HTTP/1.1", "/p/2", {}, ""},
  };
  for (const Case& c : cases) {
    // A closed connection ends the raw exchange; a kept one would hold it to its time-out.
    ForumServer server({.connections = ConnectionUse::CloseAfterEachAnswer});
    const std::string reply = exchangeRaw(server.port(), c.sent);
    // No handler is registered, so every case gets 404; only what was recorded matters here.
    EXPECT_EQ(reply.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << c.name;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u) << c.name;
    EXPECT_EQ(requests[0].requestLine, c.requestLine) << c.name;
    EXPECT_EQ(requests[0].path, c.path) << c.name;
    EXPECT_EQ(requests[0].headerLines, c.headerLines) << c.name;
    EXPECT_EQ(requests[0].body, c.body) << c.name;
  }
}

TEST(ForumServer, RequestHelpersReadHeadersAndQuery) {
  ForumServer server({.connections = ConnectionUse::CloseAfterEachAnswer});
  // Query values come back as sent, not percent-decoded, and a missing key and an empty value both
  // read as empty. Header names match regardless of case, and values lose their surrounding
  // spaces.
  exchangeRaw(server.port(), "GET /a?word=%E4%B8%AD&tid=&pic_id=0 HTTP/1.1\r\nuser-agent:  Odd \r\nX-Empty:\r\n\r\n");
  const RecordedRequest request = server.requests().at(0);
  EXPECT_EQ(request.header("User-Agent"), "Odd");
  EXPECT_TRUE(request.hasHeader("x-empty"));
  EXPECT_FALSE(request.hasHeader("Referer"));
  EXPECT_EQ(request.queryValue("word"), "%E4%B8%AD");
  EXPECT_EQ(request.queryValue("pic_id"), "0");
  EXPECT_EQ(request.queryValue("tid"), "");
  EXPECT_EQ(request.queryValue("id"), "");
}

TEST(ForumServer, KeepsALargePostBodyThatCurlSendsAfterContinue) {
  ForumServer server;
  server.handle("/form", Reply::echo);
  // 2 << 20 is 2097152 bytes, twice the size above which curl sends Expect: 100-continue and waits
  // before sending the body.
  const std::string body(2 << 20, 'b');  // curl asks for 100 Continue above 1 MiB
  const FetchResult result = fetch(server.httpUrl("/form"), {.postBody = body});
  EXPECT_EQ(result.code, CURLE_OK);
  const RecordedRequest request = server.requests().at(0);
  EXPECT_EQ(request.header("Expect"), "100-continue");
  EXPECT_EQ(request.body, body);
}

TEST(ForumServer, SendsRepliesByteForByte) {
  struct Case {
    const char* name;
    Handler handler;
    std::string expected;
  };
  // Each case pins the exact reply bytes: repeated headers kept in order, a raw header block used
  // in place of the generated one, a redirect's generated body, a cut body and a throwing
  // handler's 500.
  Reply cookies = Reply::text("x");
  cookies.headers = {{"Set-Cookie", "a=1; path=/"}, {"Set-Cookie", "c=deleted; path=/"}};
  Reply raw = Reply::text("abc");
  raw.rawHeaderBlock = "HTTP/1.1 200 OK\r\nContent-Location: /x\r\n\r\n";
  Reply cut = Reply::text("0123456789", "image/jpeg");
  // CutMidBody announces Content-Length 10 but sends only the first five bytes, as the expected
  // text shows.
  cut.ending = Reply::Ending::CutMidBody;
  const Case cases[] = {
      {"several Set-Cookie lines",
       [=](const RecordedRequest&) { return cookies; },
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: c=deleted; path=/\r\n"
       "Content-Length: 1\r\nConnection: close\r\n\r\nx"},
      {"raw header block", [=](const RecordedRequest&) { return raw; },
       "HTTP/1.1 200 OK\r\nContent-Location: /x\r\n\r\nabc"},
      {"redirect", [](const RecordedRequest&) { return Reply::redirect("/next", 301); },
       "HTTP/1.1 301 Moved Permanently\r\nContent-Type: text/plain; charset=utf-8\r\nLocation: /next\r\n"
       "Content-Length: 14\r\nConnection: close\r\n\r\nMoved to /next"},
      {"cut mid-body", [=](const RecordedRequest&) { return cut; },
       "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 10\r\nConnection: close\r\n\r\n01234"},
      {"throwing handler", [](const RecordedRequest&) -> Reply { throw std::runtime_error("boom"); },
       "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain; charset=utf-8\r\n"
       "Content-Length: 4\r\nConnection: close\r\n\r\nboom"},
  };
  for (const Case& c : cases) {
    ForumServer server({.connections = ConnectionUse::CloseAfterEachAnswer});
    server.handle("/r", c.handler);
    EXPECT_EQ(exchangeRaw(server.port(), "GET /r HTTP/1.1\r\n\r\n"), c.expected) << c.name;
  }
}

TEST(ForumServer, CutBodyFailsTheTransferOnBothSchemes) {
  ForumServer server;
  server.handle("/cut", [](const RecordedRequest&) {
    Reply reply = Reply::text(std::string(100000, 'c'));
    reply.ending = Reply::Ending::CutMidBody;
    return reply;
  });
  for (const Scheme& scheme : kSchemes) {
    const FetchResult result = fetch(urlFor(server, scheme, "/cut"), {.caFile = server.caFile()});
    EXPECT_NE(result.code, CURLE_OK) << scheme.name;
    EXPECT_LT(result.body.size(), 100000u) << scheme.name;
  }
}

TEST(ForumServer, LargeBodyArrivesWholeOnBothSchemes) {
  ForumServer server;
  // 32 << 20 is 33554432 bytes. i * 131 % 251 gives a pattern with period 251, for example 262 %
  // 251 = 11 at i = 2, so a shifted or lost chunk changes what is compared.
  std::string large(32 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 131 % 251);
  server.handle("/large", [&](const RecordedRequest&) { return Reply::text(large, "image/jpeg"); });
  for (const Scheme& scheme : kSchemes) {
    const FetchResult result = fetch(urlFor(server, scheme, "/large"), {.caFile = server.caFile()});
    EXPECT_EQ(result.code, CURLE_OK) << scheme.name;
    // Comparing with == keeps a failure from printing 32 MiB; the message gives the size instead.
    EXPECT_TRUE(result.body == large) << scheme.name << ": " << result.body.size() << " bytes";
  }
}

TEST(ForumServer, RedirectsLeadFromPlainToTlsAndLoopsEnd) {
  ForumServer server;
  // The handler captures server to build an absolute https URL on the same port, leading the
  // client from plain HTTP to TLS.
  server.handle("/start", [&](const RecordedRequest&) { return Reply::redirect(server.httpsUrl("/end")); });
  server.handle("/end", Reply::echo);
  server.handle("/loop", [](const RecordedRequest&) { return Reply::redirect("/loop"); });

  const FetchResult followed = fetch(server.httpUrl("/start"), {.caFile = server.caFile(), .followRedirects = true});
  EXPECT_EQ(followed.code, CURLE_OK);
  EXPECT_EQ(followed.body.rfind("GET /end HTTP/1.1\r\n", 0), 0u) << followed.body;
  EXPECT_TRUE(server.requestsTo("/end").at(0).tls);

  // A redirect to itself repeats until curl's redirect limit ends the transfer.
  const FetchResult loop = fetch(server.httpUrl("/loop"), {.followRedirects = true});
  EXPECT_EQ(loop.code, CURLE_TOO_MANY_REDIRECTS);
}

TEST(ForumServer, UntrustedCertificateIsRefusedByAClientTrustingTheTestCa) {
  const std::string& testCa = trustedServerCertificate().caFile;
  ForumServer trusted;
  ForumServer untrusted({.certificate = untrustedServerCertificate()});
  trusted.handle("/p", Reply::echo);
  untrusted.handle("/p", Reply::echo);

  EXPECT_EQ(fetch(trusted.httpsUrl("/p"), {.caFile = testCa}).code, CURLE_OK);
  // The trusted certificate is accepted under the name localhost as well as 127.0.0.1.
  EXPECT_EQ(fetch("https://localhost:" + std::to_string(trusted.port()) + "/p", {.caFile = testCa}).code, CURLE_OK);
  EXPECT_EQ(fetch(untrusted.httpsUrl("/p"), {.caFile = testCa}).code, CURLE_PEER_FAILED_VERIFICATION);
  // Verification fails in the handshake, before any request is sent, so nothing is logged.
  EXPECT_TRUE(untrusted.requests().empty());
}

TEST(ForumServer, StopEndsStalledRepliesAndIdleClientsAtOnce) {
  for (const Scheme& scheme : kSchemes) {
    auto server = std::make_unique<ForumServer>();
    server->handle("/stall", [](const RecordedRequest&) {
      Reply reply = Reply::text("never sent");
      reply.ending = Reply::Ending::StallAfterHeaders;
      return reply;
    });
    const int port = server->port();
    // A client that sends half a header block and then nothing; accepted before the stalled
    // request, so it is being served once that request has arrived.
    RawConnection idle(port);
    idle.send("GET /stall HTTP/1.1\r\n");
    // Runs on its own thread with a 120-second timeout, so only the server's stop can end it
    // within the checks below.
    auto stalled = std::async(std::launch::async, fetch, urlFor(*server, scheme, "/stall"),
                              FetchOptions{.caFile = server->caFile(), .timeoutSeconds = 120});
    // Waits until the stalled request is logged, so the server is in the middle of its reply when
    // it is destroyed.
    ASSERT_TRUE(server->waitForRequests(1, 10s)) << scheme.name;

    const auto stopStart = std::chrono::steady_clock::now();
    // Destroying the server raises its stop signal; the whole shutdown, with the stalled and idle
    // connections, must take under 2 s.
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, 2s) << scheme.name;
    ASSERT_EQ(stalled.wait_for(10s), std::future_status::ready) << scheme.name;
    const FetchResult result = stalled.get();
    // The header block went out before the stall, so curl saw status 200, yet the transfer fails
    // because the body never came.
    EXPECT_EQ(result.status, 200) << scheme.name;
    EXPECT_NE(result.code, CURLE_OK) << scheme.name;
    // The idle client gets no bytes at all, only the close.
    EXPECT_EQ(idle.receiveAll(), "") << scheme.name;
    EXPECT_FALSE(acceptsConnections(port)) << scheme.name;
  }
}

}  // namespace
}  // namespace postpics::testsupport
