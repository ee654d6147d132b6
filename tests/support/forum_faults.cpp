/*
 * Turns a healthy Reply into the one a Fault describes. Status faults discard the healthy answer
 * and build a short text page with the reason phrase as its body. Cut faults keep the answer but
 * set partLength to the bytes sent before the connection ends, and set how it ends. The chunked
 * fault rewrites the header block by hand and frames the whole body as one chunk with no
 * terminating chunk.
 */
#include "support/forum_faults.h"

#include <cstdio>

namespace postpics::testsupport {
namespace {

// Supplies the reason phrase for the status line; the same phrase serves as the page body. Any
// code not listed gets "Error".
const char* reasonOf(int status) {
  switch (status) {
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 425: return "Too Early";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Error";
  }
}

// For a 10-byte body: BeforeBody sends 0 bytes, MidBody 5 and OneByteShort 9; an empty body gives
// 0 rather than wrapping below zero.
std::size_t bytesBefore(CutPoint cut, std::size_t bodySize) {
  switch (cut) {
    case CutPoint::BeforeBody: return 0;
    case CutPoint::MidBody: return bodySize / 2;
    case CutPoint::OneByteShort: return bodySize == 0 ? 0 : bodySize - 1;
  }
  return 0;
}

Reply cutShort(Reply healthy, CutPoint cut, Reply::Ending ending) {
  // The cut is measured over the body times repeats, so a repeated body is cut across the whole of
  // it.
  healthy.partLength = bytesBefore(cut, healthy.body.size() * healthy.repeats);
  healthy.ending = ending;
  return healthy;
}

// Every byte of healthy's body as one chunk, under a header block that says so, and no last chunk.
Reply chunkedWithoutEnd(Reply healthy) {
  std::string head = "HTTP/1.1 " + std::to_string(healthy.status) + " " + healthy.reason + "\r\n";
  for (const auto& [name, value] : healthy.headers) head += name + ": " + value + "\r\n";
  // The hand-built block replaces the generated one, so the chunked framing header and the close
  // are sent exactly as written here.
  healthy.rawHeaderBlock = head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  char size[32];
  // The chunk size is in hex, so a 10-byte body is framed as "a\r\n", the body, then "\r\n".
  std::snprintf(size, sizeof size, "%zx\r\n", healthy.body.size());
  healthy.body = size + healthy.body + "\r\n";
  healthy.ending = Reply::Ending::Complete;
  return healthy;
}

Reply statusAlone(const Fault& fault) {
  // A 204 says in its status that no body follows.
  Reply answer = Reply::text(fault.status == 204 ? "" : reasonOf(fault.status));
  answer.status = fault.status;
  answer.reason = reasonOf(fault.status);
  if (!fault.date.empty()) answer.headers.emplace_back("Date", fault.date);
  if (!fault.retryAfter.empty()) answer.headers.emplace_back("Retry-After", fault.retryAfter);
  return answer;
}

}  // namespace

Reply withFault(Reply healthy, const Fault& fault) {
  switch (fault.kind) {
    case Fault::Kind::Status: return statusAlone(fault);
    case Fault::Kind::StatusCut: return cutShort(statusAlone(fault), fault.cut, Reply::Ending::ResetAfterPart);
    // Reset, EarlyClose and Stall keep the healthy answer and differ only in how the connection
    // ends after the cut.
    case Fault::Kind::Reset: return cutShort(std::move(healthy), fault.cut, Reply::Ending::ResetAfterPart);
    case Fault::Kind::EarlyClose: return cutShort(std::move(healthy), fault.cut, Reply::Ending::CloseAfterPart);
    case Fault::Kind::Stall: return cutShort(std::move(healthy), fault.cut, Reply::Ending::StallAfterPart);
    // These two keep the healthy answer untouched and change only how the connection ends after
    // the request is read.
    case Fault::Kind::CloseWithoutAnswer: healthy.ending = Reply::Ending::CloseWithoutAnswer; return healthy;
    case Fault::Kind::SilentWithoutAnswer: healthy.ending = Reply::Ending::SilentWithoutAnswer; return healthy;
    case Fault::Kind::ChunkedWithoutLastChunk: return chunkedWithoutEnd(std::move(healthy));
  }
  // Reached only for a kind value outside the listed enumerators; the healthy answer is then sent
  // unchanged.
  return healthy;
}

}  // namespace postpics::testsupport
