#include "web/connection_failure.h"

namespace postpics {

bool neverReachedServer(const WatchedResult& watched, std::int64_t answerBytes, bool handshakeCut) {
  if (watched.end != WatchedEnd::Finished) return false;
  switch (watched.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return true;
    // No time-out of libcurl's runs past the connect (the stall rule is the program's own), so a
    // time-out is the connect's; a cut handshake counts only when nothing of an answer came.
    case CURLE_OPERATION_TIMEDOUT: return answerBytes == 0;
    case CURLE_SSL_CONNECT_ERROR: return handshakeCut && answerBytes == 0;
    default: return false;
  }
}

}  // namespace postpics
