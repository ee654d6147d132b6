#pragma once
// The passing faults the local forum can show in place of a healthy answer: a connection that
// breaks or closes early, an answer that stops coming, a busy status, or no answer at all. Tests
// set them per request with ForumServer::failNext, as rows of a table:
//
//   server.failNext("/pic", Fault::reset(CutPoint::MidBody));         // once, then healthy
//   server.failNext("/pic", Fault::busy(503, "Wed, 21 Oct 2015 07:28:00 GMT"), 2);

#include <functional>
#include <string>

#include "support/http_messages.h"

namespace postpics::testsupport {

// How much of the healthy body goes out before a connection breaks, closes or stalls.
enum class CutPoint {
  BeforeBody,    // the header block only
  MidBody,       // half the body
  OneByteShort,  // all of it but the last byte
};

struct Fault {
  enum class Kind {
    Status,              // the status alone, with a Retry-After line when retryAfter is set
    StatusCut,           // the status with its page, reset half-way through the page
    Reset,               // the healthy answer up to cut, then a reset (RST)
    EarlyClose,          // the healthy answer up to cut, then a proper close (FIN, TLS close_notify)
    Stall,               // the healthy answer up to cut, then nothing until the client gives up
    CloseWithoutAnswer,  // the request read, then the connection closed without a byte
    SilentWithoutAnswer,  // the request read, then silence until the client gives up
    // The healthy answer in chunked framing, every byte of its body, then a proper close where the
    // last (empty) chunk should have come: all of it arrived, and nothing says so.
    ChunkedWithoutLastChunk,
  };

  Kind kind = Kind::Status;
  CutPoint cut = CutPoint::BeforeBody;
  int status = 503;
  std::string retryAfter{};  // seconds ("1") or an HTTP date; no line when empty
  std::string date{};        // a Date line, as a server whose clock is off would send it; none when empty

  // A busy status (408, 429, 503 ...), which a client may try again.
  static Fault busy(int status, std::string retryAfter = "") {
    return {.status = status, .retryAfter = std::move(retryAfter)};
  }
  // Any other status in place of the healthy answer: a 404, a 403, a 204 ...
  static Fault withStatus(int status) { return {.status = status}; }
  static Fault withCutStatus(int status) { return {.kind = Kind::StatusCut, .cut = CutPoint::MidBody, .status = status}; }
  static Fault reset(CutPoint cut) { return {.kind = Kind::Reset, .cut = cut}; }
  static Fault earlyClose(CutPoint cut) { return {.kind = Kind::EarlyClose, .cut = cut}; }
  static Fault stall(CutPoint cut) { return {.kind = Kind::Stall, .cut = cut}; }
  static Fault closeWithoutAnswer() { return {.kind = Kind::CloseWithoutAnswer}; }
  static Fault silence() { return {.kind = Kind::SilentWithoutAnswer}; }
  static Fault chunkedWithoutLastChunk() { return {.kind = Kind::ChunkedWithoutLastChunk}; }
};

// Which requests a fault is for.
using RequestMatcher = std::function<bool(const RecordedRequest&)>;

// healthy as the fault turns it; the statuses replace it whole.
Reply withFault(Reply healthy, const Fault& fault);

}  // namespace postpics::testsupport
