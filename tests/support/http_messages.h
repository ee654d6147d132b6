#pragma once
// What a client sent to the local forum, exactly as it arrived, and what the forum answers.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace postpics::testsupport {

struct RecordedRequest {
  bool tls = false;
  std::string requestLine;               // "GET /p/1?x=2 HTTP/1.1"
  std::string method;                    // "GET"
  std::string target;                    // "/p/1?x=2", as sent
  std::string path;                      // "/p/1": the target before '?', without scheme and host
  std::vector<std::string> headerLines;  // in arrival order, without CR LF
  std::string body;                      // as many bytes as Content-Length announced (fewer if cut)

  // Value of the first header line with this name (ASCII case ignored), trimmed; "" when absent.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
  // The query value of key in target, undecoded; "" when absent.
  std::string queryValue(std::string_view key) const;
  // Request line, header lines and body joined by CR LF as on the wire.
  std::string wireText() const;
};

struct Reply {
  enum class Ending {
    Complete,           // the whole body, then the connection closes
    CutMidBody,         // Content-Length of the whole body, half of it sent, then the connection breaks
    StallAfterHeaders,  // the headers, then silence until the client gives up or the server stops
    Endless,            // no length; the body again and again until the client gives up or the server stops
    Drip,               // the whole body, two bytes a second, as a forum that keeps a transfer alive for ever
    // The headers and the first partLength bytes of the body, then:
    ResetAfterPart,  // a reset (RST), once the client has taken every byte sent: a connection that breaks
    CloseAfterPart,  // a proper close, short of the announced Content-Length
    StallAfterPart,  // silence until the client gives up or the server stops
    // Not one byte of answer; the connection then
    CloseWithoutAnswer,   // closes properly
    SilentWithoutAnswer,  // stays open and silent until the client gives up or the server stops
  };

  int status = 200;
  std::string reason = "OK";
  // Sent in this order. Content-Length and "Connection: close" are added after them unless
  // they are among them, or rawHeaderBlock is set.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The body is sent this many times over, and Content-Length counts them all: a large answer
  // without holding all of it in memory.
  std::size_t repeats = 1;
  Ending ending = Ending::Complete;
  std::size_t partLength = 0;  // the body bytes the ...AfterPart endings send
  // When not empty, sent verbatim instead of the status line and headers (end it in CR LF CR LF).
  std::string rawHeaderBlock;

  // Whether headers hold a line with this name (ASCII case ignored).
  bool hasHeader(std::string_view name) const;
  // Whether it says "Connection: close" itself, which ends the connection after it.
  bool announcesClose() const;

  static Reply text(std::string body, std::string contentType = "text/plain; charset=utf-8");
  // 301, 302, 303, 307 or 308 to location.
  static Reply redirect(std::string location, int status = 302);
  static Reply notFound();
  static Reply serverError();
  // The request as it arrived, as a text body.
  static Reply echo(const RecordedRequest& request);
};

// Runs on a connection thread of the server, possibly several at once.
using Handler = std::function<Reply(const RecordedRequest&)>;

}  // namespace postpics::testsupport
