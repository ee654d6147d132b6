#pragma once
// The header text a request goes out with: the caller's lines completed with the program's
// defaults, and the agent the request names itself with.

#include "text/text_types.h"

namespace postpics {

// What the forum has always seen from this program.
inline constexpr char kDefaultAgent[] =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; Zolt; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
    ".NET CLR 3.5.21022)";

// The default agent, or the value of the caller's User-Agent line (name in any case).
Text requestAgent(const Text& headers);
// headers with each missing default line appended (Referer naming address, Accept, Accept-Language,
// Content-Type), then a Cookie line whenever cookies is not empty. Lines are joined by CR LF.
Text withDefaultHeaders(const Text& headers, const Text& address, const Text& cookies);

}  // namespace postpics
