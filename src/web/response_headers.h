#pragma once
// What a response's header block tells the caller: its redirect target and the cookies it set.

#include <optional>

#include "text/text_types.h"
#include "web/http_request.h"

namespace postpics {

// The block has always been read into a buffer of this many bytes, filled with spaces first.
inline constexpr int kRawHeaderBufferSize = 5000;

// block as that buffer leaves it: the block itself when it fits with its terminating NUL,
// otherwise (or when no block arrived) the untouched 5000 spaces.
Text rawHeaderText(const std::optional<Text>& block);

// From exchange.rawHeaders: newCookies from the Set-Cookie lines, redirectLocation from the last
// Location line (the whole block when there is none and it was empty), then the merged cookies.
void applyResponseHeaders(HttpExchange& exchange);

}  // namespace postpics
