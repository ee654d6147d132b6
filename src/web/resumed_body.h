#pragma once
// Asking for the rest of a body that was cut: which version the part must be of, the header
// lines that ask for it, and whether a partial answer continues where the body stopped.

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/text_types.h"

namespace postpics {

// What pins the version of the answer in headerBlock, so that a part of it joins the bytes
// already taken: its ETag when strong, else its Last-Modified. None when it has neither (a weak
// ETag alone does not pin the bytes).
std::optional<Text> resumeValidator(std::string_view headerBlock);

// "Range: bytes=<from>-" and "If-Range: <validator>", joined by CR LF: the rest of the body from
// byte from, or the whole body when the version has changed since.
Text resumeHeaderLines(std::int64_t from, const Text& validator);

// Whether the Content-Range of the partial answer in headerBlock starts at byte from.
bool partStartsAt(std::string_view headerBlock, std::int64_t from);

}  // namespace postpics
