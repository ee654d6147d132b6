// The passing faults, cut handshakes and versioned answers the forum shows on request, as a
// client sees them on the wire.

#include <gtest/gtest.h>

#include <string>

#include "support/forum_server.h"
#include "support/wire_client.h"

namespace postpics::testsupport {
namespace {

// Ten bytes, so MidBody cuts after "01234" and OneByteShort after "012345678".
constexpr char kBody[] = "0123456789";
// The exact header block of Reply::text(kBody) on a server that closes after each answer; its
// Content-Length matches kBody.
constexpr char kHealthyHead[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 10\r\nConnection: close\r\n\r\n";

// Builds the bytes of a status fault's answer: the reason as the body, Content-Length set to its
// size, and any extra lines such as Retry-After placed before Content-Length.
std::string statusAnswer(const std::string& statusLine, const std::string& reason, const std::string& extraLines) {
  return "HTTP/1.1 " + statusLine + "\r\nContent-Type: text/plain; charset=utf-8\r\n" + extraLines +
         "Content-Length: " + std::to_string(reason.size()) + "\r\nConnection: close\r\n\r\n" + reason;
}

class ForumFaults : public ::testing::Test {
 protected:
  ForumFaults() { server_.handle("/r", [](const RecordedRequest&) { return Reply::text(kBody); }); }

  struct Received {
    std::string bytes;
    bool reset = false;
  };
  // Sends a request line, extraLines and the blank line, then reads until the connection ends.
  // wasReset is checked only after that, so it tells how the stream ended.
  Received get(const std::string& target, const std::string& extraLines = "") {
    RawConnection connection(server_.port());
    connection.send("GET " + target + " HTTP/1.1\r\n" + extraLines + "\r\n");
    Received received{connection.receiveAll()};
    received.reset = connection.wasReset();
    return received;
  }

  // Closing after each answer lets receiveAll end at the end of every answer, and makes each get a
  // new connection.
  ForumServer server_{{.connections = ConnectionUse::CloseAfterEachAnswer}};
};

TEST_F(ForumFaults, EachFaultReplacesTheHealthyAnswerOnceThenItIsHealthyAgain) {
  const std::string head = kHealthyHead;
  const std::string dated = kLastModified;
  struct Case {
    const char* name;
    Fault fault;
    std::string bytes;
    bool reset;
  };
  const Case cases[] = {
      {"reset before the body", Fault::reset(CutPoint::BeforeBody), head, true},
      {"reset mid-body", Fault::reset(CutPoint::MidBody), head + "01234", true},
      {"reset one byte short", Fault::reset(CutPoint::OneByteShort), head + "012345678", true},
      {"close mid-body", Fault::earlyClose(CutPoint::MidBody), head + "01234", false},
      {"close one byte short", Fault::earlyClose(CutPoint::OneByteShort), head + "012345678", false},
      {"503 with seconds", Fault::busy(503, "1"),
       statusAnswer("503 Service Unavailable", "Service Unavailable", "Retry-After: 1\r\n"), false},
      {"503 with a date", Fault::busy(503, kLastModified),
       statusAnswer("503 Service Unavailable", "Service Unavailable", "Retry-After: " + dated + "\r\n"), false},
      {"429", Fault::busy(429), statusAnswer("429 Too Many Requests", "Too Many Requests", ""), false},
      {"500", Fault::busy(500), statusAnswer("500 Internal Server Error", "Internal Server Error", ""), false},
      {"closed without a byte", Fault::closeWithoutAnswer(), "", false},
  };
  for (const Case& c : cases) {
    // failNext without a count applies once, so the next request to /r gets the healthy answer
    // again.
    server_.failNext("/r", c.fault);
    const Received faulty = get("/r");
    EXPECT_EQ(faulty.bytes, c.bytes) << c.name;
    EXPECT_EQ(faulty.reset, c.reset) << c.name;
    const Received healthy = get("/r");
    EXPECT_EQ(healthy.bytes, head + kBody) << c.name;
    EXPECT_FALSE(healthy.reset) << c.name;
  }
  // Each case makes one faulty and one healthy request, and both are logged.
  EXPECT_EQ(server_.requestsTo("/r").size(), 2 * std::size(cases)) << "faulted requests are logged too";
}

TEST_F(ForumFaults, RulesCountTheirTimesAndMatchInTheOrderGiven) {
  const RequestMatcher secondPage = [](const RecordedRequest& request) { return request.queryValue("page") == "2"; };
  server_.failNext(secondPage, Fault::busy(500), 2);
  server_.failNext("/r", Fault::busy(503));
  server_.failNext("/r", Fault::busy(429));

  // The rules are tried in the order given. page=2 hits the matcher rule first, twice, then falls
  // through to the healthy answer. page=1 skips it and uses the two /r rules in turn: 503, then
  // 429.
  const std::pair<const char*, const char*> expected[] = {
      {"/r?page=1", "HTTP/1.1 503 "}, {"/r?page=2", "HTTP/1.1 500 "}, {"/r?page=1", "HTTP/1.1 429 "},
      {"/r?page=2", "HTTP/1.1 500 "}, {"/r?page=2", "HTTP/1.1 200 "}, {"/r?page=1", "HTTP/1.1 200 "},
  };
  for (const auto& [target, statusStart] : expected) {
    EXPECT_TRUE(get(target).bytes.starts_with(statusStart)) << target << " should answer " << statusStart;
  }
  EXPECT_EQ(server_.requests().size(), std::size(expected));
}

TEST_F(ForumFaults, OverTlsACutEndsTheTransferAsACutAndAHandshakeCanBeCut) {
  struct Case {
    const char* name;
    Fault fault;
    CURLcode code;
    std::string body;
  };
  // Over TLS, curl reports a reset as a receive error, a clean close before the announced length
  // as a partial file, and a close before any byte as got nothing.
  const Case cases[] = {
      {"reset mid-body", Fault::reset(CutPoint::MidBody), CURLE_RECV_ERROR, "01234"},
      {"close_notify one byte short", Fault::earlyClose(CutPoint::OneByteShort), CURLE_PARTIAL_FILE, "012345678"},
      {"closed without a byte", Fault::closeWithoutAnswer(), CURLE_GOT_NOTHING, ""},
  };
  // Trusting the server's own CA file lets the handshake succeed, so any failure comes from the
  // fault alone.
  const FetchOptions trusting{.caFile = ForumServer::caFile()};
  for (const Case& c : cases) {
    server_.failNext("/r", c.fault);
    const FetchResult result = fetch(server_.httpsUrl("/r"), trusting);
    EXPECT_EQ(result.code, c.code) << c.name;
    EXPECT_EQ(result.body, c.body) << c.name;
  }

  // The log is cleared so the count below covers only the three handshake fetches. Two cut
  // handshakes fail and the third fetch passes, giving one logged request.
  server_.clearRequests();
  server_.cutNextHandshakes(2);
  EXPECT_EQ(fetch(server_.httpsUrl("/r"), trusting).code, CURLE_SSL_CONNECT_ERROR);
  EXPECT_EQ(fetch(server_.httpsUrl("/r"), trusting).code, CURLE_SSL_CONNECT_ERROR);
  EXPECT_EQ(fetch(server_.httpsUrl("/r"), trusting).body, kBody);
  EXPECT_EQ(server_.requests().size(), 1u) << "no request passes a cut handshake";
}

TEST_F(ForumFaults, AVersionedPathNamesItsVersionAndAnswersRanges) {
  const std::string lastModified = kLastModified;
  const Versioning etagAndRanges{.strongEtag = true, .honourRanges = true};
  const Versioning datedRanges{.lastModified = true, .honourRanges = true};
  const std::string wholeWithEtag = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nETag: \"v1\"\r\n"
                                    "Content-Length: 10\r\nConnection: close\r\n\r\n0123456789";
  const std::string restWithEtag =
      "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain; charset=utf-8\r\nETag: \"v1\"\r\n"
      "Content-Range: bytes 4-9/10\r\nContent-Length: 6\r\nConnection: close\r\n\r\n456789";
  struct Case {
    const char* name;
    Versioning versioning;
    std::string requestLines;
    std::string answer;
  };
  const Case cases[] = {
      {"not versioned: a range is ignored", {}, "Range: bytes=4-\r\n", kHealthyHead + std::string(kBody)},
      {"the rest", etagAndRanges, "Range: bytes=4-\r\n", restWithEtag},
      {"the rest of the same version", etagAndRanges, "Range: bytes=4-\r\nIf-Range: \"v1\"\r\n", restWithEtag},
      {"another version: the whole", etagAndRanges, "Range: bytes=4-\r\nIf-Range: \"v0\"\r\n", wholeWithEtag},
      {"a closed range", etagAndRanges, "Range: bytes=2-3\r\n",
       "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain; charset=utf-8\r\nETag: \"v1\"\r\n"
       "Content-Range: bytes 2-3/10\r\nContent-Length: 2\r\nConnection: close\r\n\r\n23"},
      {"past the end", etagAndRanges, "Range: bytes=10-\r\n",
       "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Type: text/plain; charset=utf-8\r\nETag: \"v1\"\r\n"
       "Content-Range: bytes */10\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {"ranges ignored", {.strongEtag = true}, "Range: bytes=4-\r\n", wholeWithEtag},
      {"the rest of the same date", datedRanges, "Range: bytes=8-\r\nIf-Range: " + lastModified + "\r\n",
       "HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain; charset=utf-8\r\nLast-Modified: " + lastModified +
           "\r\nContent-Range: bytes 8-9/10\r\nContent-Length: 2\r\nConnection: close\r\n\r\n89"},
  };
  for (const Case& c : cases) {
    server_.version("/r", c.versioning);
    EXPECT_EQ(get("/r", c.requestLines).bytes, c.answer) << c.name;
  }
}

TEST_F(ForumFaults, AnEtagThatChangesEachAnswerTurnsARangeIntoTheWhole) {
  // With newEtagEachAnswer, each answer carries the next tag. The first, reset mid-body, is v1;
  // the resume asks If-Range v1, finds v2, and so gets the whole body.
  server_.version("/r", {.strongEtag = true, .newEtagEachAnswer = true, .honourRanges = true});
  server_.failNext("/r", Fault::reset(CutPoint::MidBody));
  EXPECT_NE(get("/r").bytes.find("ETag: \"v1\"\r\n"), std::string::npos);
  const std::string second = get("/r", "Range: bytes=5-\r\nIf-Range: \"v1\"\r\n").bytes;
  EXPECT_TRUE(second.starts_with("HTTP/1.1 200 OK\r\n")) << second;
  EXPECT_NE(second.find("ETag: \"v2\"\r\n"), std::string::npos) << second;
  EXPECT_TRUE(second.ends_with(kBody)) << second;
}

}  // namespace
}  // namespace postpics::testsupport
