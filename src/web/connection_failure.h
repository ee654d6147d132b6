#pragma once
// Tells a try that never reached the server from one that did. A forum that refuses, cannot be
// found, lets the connect run out or cuts the TLS handshake before it has said a word is gone
// (or the network is): every other picture will fail the same way. A server that answered, even
// badly, is there and only busy or broken for this one request.

#include <cstdint>

#include "web/watched_perform.h"

namespace postpics {

// watched: how libcurl ended the try; answerBytes: header and body bytes that came back;
// handshakeCut: a failed TLS handshake broke off under a reset or an end of stream. A handshake
// the two sides could not agree on (a certificate, a port that speaks plain HTTP) met a server.
bool neverReachedServer(const WatchedResult& watched, std::int64_t answerBytes, bool handshakeCut);

}  // namespace postpics
