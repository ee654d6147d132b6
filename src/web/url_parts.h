#pragma once
// Splitting an address into what the connection needs: host, port and the path sent on the
// request line. An address without a scheme counts as http.

#include "text/text_types.h"

namespace postpics {

// The host, lower-cased. lastTwoLabels keeps only the last two dot-separated labels (a port stays
// on the last one); keepPort leaves ":port" attached.
Text urlHost(const Text& address, bool lastTwoLabels = false, bool keepPort = false);
// The explicit port, else 443 for a secure address and 80 otherwise.
int urlPort(const Text& address);
// From the first "/" after the host to the end, query included, in the caller's case; "/" when none.
Text urlPath(const Text& address);
// Whether the address asks for TLS: its first five characters, in any case, are "https".
bool isSecureAddress(const Text& address);
// The port a connection uses when the address names none (or names port 0): 443 or 80.
int defaultPort(const Text& address);
// The text with its control bytes (and its spaces too when alsoSpaces) as %XX escapes: neither
// can stand in a request line, and a line break in a header value would start a line of its own.
Text escapeControlBytes(const Text& text, bool alsoSpaces);

}  // namespace postpics
