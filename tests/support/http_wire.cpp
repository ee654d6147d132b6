/*
 * Reads one HTTP/1.1 request from a ByteStream and writes one reply back, framing both by hand.
 * readRequest keeps reading until the blank line that ends the header block, then hands the head
 * to parseHead. After that it keeps reading until the body reaches the Content-Length. sendReply
 * builds the head with headBlock and writes the body the way reply.ending asks. It then either
 * leaves the connection open or ends it as the ConnectionUse says, and its return value tells the
 * caller whether to read another request.
 */
#include "support/http_wire.h"

#include <chrono>
#include <charconv>
#include <string>

namespace postpics::testsupport {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
// A header block beyond this is not from a client we serve; it ends the connection.
constexpr std::size_t kMaxHeaderBlock = 1 << 20;
constexpr std::size_t kReadChunk = 16 * 1024;
// A dripping answer: two bytes a second, far below any real link.
constexpr std::size_t kDripBytes = 2;
constexpr std::chrono::milliseconds kDripPeriod{1000};

// The whole header value must parse as a decimal number, or the result is 0 and the request is
// read as having no body; for example "12abc" or " 12" give 0.
std::size_t contentLength(const RecordedRequest& request) {
  const std::string value = request.header("Content-Length");
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  return error == std::errc() && end == value.data() + value.size() ? length : 0;
}

// "/p/1?x" from "/p/1?x", and also from the absolute form "http://host/p/1?x" a proxy client sends.
std::string pathOf(std::string_view target) {
  const auto scheme = target.find("://");
  if (scheme != std::string_view::npos && scheme < target.find('/')) {
    const auto slash = target.find('/', scheme + 3);
    target = slash == std::string_view::npos ? "/" : target.substr(slash);
  }
  return std::string(target.substr(0, target.find('?')));
}

// head stops before the blank line, so the last header line has no CRLF and is still kept. The
// target is whatever lies between the first and the last space: "GET /p/1 HTTP/1.1" gives "/p/1".
// A line with only one space leaves target as it was.
void parseHead(std::string_view head, RecordedRequest& request) {
  auto lineEnd = head.find(kLineEnd);
  request.requestLine = std::string(head.substr(0, lineEnd));
  while (lineEnd != std::string_view::npos) {
    head.remove_prefix(lineEnd + kLineEnd.size());
    lineEnd = head.find(kLineEnd);
    request.headerLines.emplace_back(head.substr(0, lineEnd));
  }
  const std::string_view line = request.requestLine;
  const auto firstSpace = line.find(' ');
  const auto lastSpace = line.rfind(' ');
  request.method = std::string(line.substr(0, firstSpace));
  if (firstSpace != std::string_view::npos && lastSpace > firstSpace) {
    request.target = std::string(line.substr(firstSpace + 1, lastSpace - firstSpace - 1));
  }
  request.path = pathOf(request.target);
}

// A raw header block goes out exactly as given, with nothing added. Otherwise Content-Length
// counts every repeat: a 100-byte body with repeats 3 announces 300. An Endless reply announces no
// length at all.
std::string headBlock(const Reply& reply, ConnectionUse use) {
  if (!reply.rawHeaderBlock.empty()) return reply.rawHeaderBlock;
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  if (!reply.hasHeader("Content-Length") && reply.ending != Reply::Ending::Endless) {
    head += "Content-Length: " + std::to_string(reply.body.size() * reply.repeats) + "\r\n";
  }
  if (use == ConnectionUse::CloseAfterEachAnswer && !reply.hasHeader("Connection")) head += "Connection: close\r\n";
  return head + "\r\n";
}

// The first reply.partLength bytes of the body as it would go out whole, repeats included.
bool writePart(ByteStream& stream, const Reply& reply) {
  // partLength counts across repeats: with a 10-byte body, repeats 3 and partLength 25, it writes
  // 10, 10 and then 5 bytes. A partLength larger than the whole body just sends every repeat.
  std::size_t left = reply.partLength;
  for (std::size_t sent = 0; sent < reply.repeats && left > 0; ++sent) {
    const std::string_view piece = std::string_view(reply.body).substr(0, left);
    if (!stream.write(piece)) return false;
    left -= piece.size();
  }
  return true;
}

}  // namespace

// The size limit is checked before each read, so the buffer can go past kMaxHeaderBlock by up to
// one chunk before the request is given up. Bytes that arrive after the blank line become the
// start of the body.
std::optional<RecordedRequest> readRequest(ByteStream& stream, bool tls) {
  std::string received;
  char chunk[kReadChunk];
  std::size_t headEnd;
  while ((headEnd = received.find(kHeaderEnd)) == std::string::npos) {
    if (received.size() > kMaxHeaderBlock) return std::nullopt;
    const std::size_t count = stream.read(chunk, sizeof chunk);
    if (count == 0) return std::nullopt;
    received.append(chunk, count);
  }

  RecordedRequest request;
  request.tls = tls;
  parseHead(std::string_view(received).substr(0, headEnd), request);
  request.body = received.substr(headEnd + kHeaderEnd.size());
  const std::size_t length = contentLength(request);
  // Without this answer curl holds a larger body back for a second before sending it anyway.
  if (request.body.size() < length && request.header("Expect") == "100-continue") {
    stream.write("HTTP/1.1 100 Continue\r\n\r\n");
  }
  // A read of 0, from the client closing or the server stopping, leaves the body short instead of
  // failing the request.
  while (request.body.size() < length) {
    const std::size_t count = stream.read(chunk, sizeof chunk);
    if (count == 0) break;
    request.body.append(chunk, count);
  }
  // Bytes past the announced length are not part of this request.
  if (request.body.size() > length) request.body.resize(length);
  return request;
}

bool sendReply(ByteStream& stream, const Reply& reply, ConnectionUse use) {
  switch (reply.ending) {
    // These two endings act before any byte is written, so the client never sees a status line.
    case Reply::Ending::CloseWithoutAnswer: stream.finish(); return false;
    case Reply::Ending::SilentWithoutAnswer: stream.idleUntilClosed(); return false;
    default: break;
  }
  if (!stream.write(headBlock(reply, use))) return false;
  switch (reply.ending) {
    case Reply::Ending::Complete:
      // Writes the body repeats times, which matches the length headBlock announced.
      for (std::size_t sent = 0; sent < reply.repeats; ++sent) {
        if (!stream.write(reply.body)) return false;
      }
      break;
    case Reply::Ending::Endless:
      // With no length announced, this only ends when a write fails, usually because the client
      // closed.
      while (stream.write(reply.body)) {
      }
      return false;
    case Reply::Ending::Drip:
      // Two bytes, then a one-second pause: a 10-byte body takes 5 writes and about 5 seconds. A
      // failed pause ends the reply early.
      for (std::size_t sent = 0; sent < reply.body.size(); sent += kDripBytes) {
        if (!stream.write(std::string_view(reply.body).substr(sent, kDripBytes)) || !stream.pause(kDripPeriod)) return false;
      }
      break;
    case Reply::Ending::CutMidBody:
      // Sends half of one copy of the body, ignoring repeats, so it always falls short of the
      // announced length: a 4096-byte body stops after 2048.
      if (stream.write(std::string_view(reply.body).substr(0, reply.body.size() / 2))) stream.cut();
      return false;
    case Reply::Ending::StallAfterHeaders:
      stream.idleUntilClosed();
      return false;
    case Reply::Ending::ResetAfterPart:
      if (writePart(stream, reply)) stream.reset();
      return false;
    case Reply::Ending::CloseAfterPart:
      if (writePart(stream, reply)) stream.finish();
      return false;
    case Reply::Ending::StallAfterPart:
      if (writePart(stream, reply)) stream.idleUntilClosed();
      return false;
    // Both were handled before the head was sent; they are listed here so the switch names every
    // ending.
    case Reply::Ending::CloseWithoutAnswer:
    case Reply::Ending::SilentWithoutAnswer: return false;
  }
  // A raw header block may not frame its body at all; only its end tells the client where it ends.
  const bool keep = use == ConnectionUse::KeepAlive && reply.rawHeaderBlock.empty() && !reply.announcesClose();
  if (keep) return true;
  // GoSilent holds the connection open without reading a reply, until the client gives up.
  if (use == ConnectionUse::GoSilentAfterEachAnswer) stream.idleUntilClosed();
  else stream.finish();
  return false;
}

}  // namespace postpics::testsupport
