#include "support/forum_faults.h"

namespace postpics::testsupport {
namespace {

const char* reasonOf(int status) {
  switch (status) {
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

std::size_t bytesBefore(CutPoint cut, std::size_t bodySize) {
  switch (cut) {
    case CutPoint::BeforeBody: return 0;
    case CutPoint::MidBody: return bodySize / 2;
    case CutPoint::OneByteShort: return bodySize == 0 ? 0 : bodySize - 1;
  }
  return 0;
}

Reply cutShort(Reply healthy, CutPoint cut, Reply::Ending ending) {
  healthy.partLength = bytesBefore(cut, healthy.body.size() * healthy.repeats);
  healthy.ending = ending;
  return healthy;
}

}  // namespace

Reply withFault(Reply healthy, const Fault& fault) {
  switch (fault.kind) {
    case Fault::Kind::Status: {
      Reply busy = Reply::text(reasonOf(fault.status));
      busy.status = fault.status;
      busy.reason = reasonOf(fault.status);
      if (!fault.retryAfter.empty()) busy.headers.emplace_back("Retry-After", fault.retryAfter);
      return busy;
    }
    case Fault::Kind::Reset: return cutShort(std::move(healthy), fault.cut, Reply::Ending::ResetAfterPart);
    case Fault::Kind::EarlyClose: return cutShort(std::move(healthy), fault.cut, Reply::Ending::CloseAfterPart);
    case Fault::Kind::Stall: return cutShort(std::move(healthy), fault.cut, Reply::Ending::StallAfterPart);
    case Fault::Kind::CloseWithoutAnswer: healthy.ending = Reply::Ending::CloseWithoutAnswer; return healthy;
    case Fault::Kind::SilentWithoutAnswer: healthy.ending = Reply::Ending::SilentWithoutAnswer; return healthy;
  }
  return healthy;
}

}  // namespace postpics::testsupport
