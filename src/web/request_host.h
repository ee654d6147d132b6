#pragma once
// The host an address asks, as libcurl's own URL parser reads it: what a download counts, waits
// and gives up by, one host at a time. A host is a name and a port, as a browser's connection
// pools count it: two servers on one machine are two hosts.

#include <optional>

#include "text/text_types.h"

namespace postpics {

// "<lower-cased host>:<port>" of an http or https address, the scheme's port where it names none;
// none for anything else (no scheme, another scheme, no host), which no request should be made for.
std::optional<Text> requestHost(const Text& address);

}  // namespace postpics
