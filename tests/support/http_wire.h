#pragma once
// HTTP/1.1 on one connection of the forum: one request in, one reply out.

#include <optional>

#include "support/byte_stream.h"
#include "support/forum_server.h"
#include "support/http_messages.h"

namespace postpics::testsupport {

// The next request as it arrives; nothing when the client closes, or the server stops, before a
// whole header block came. A body cut short by the client is kept as far as it came.
std::optional<RecordedRequest> readRequest(ByteStream& stream, bool tls);

// Sends reply and, unless it may serve the next request, ends the connection the way
// reply.ending and use ask. True when the connection stays open for the next request.
bool sendReply(ByteStream& stream, const Reply& reply, ConnectionUse use);

}  // namespace postpics::testsupport
