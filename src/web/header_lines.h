#pragma once
// Reading header lines.

#include <optional>
#include <string_view>

#include "text/text_types.h"

namespace postpics {

// What ends each line of a header block, on the wire and in the blocks the program keeps.
inline constexpr char kCrLf[] = "\r\n";

// The text after the first ":" of line, trimmed; empty when line has no ":".
Text headerValue(const Text& line);

// The value of the first line called name (ASCII case ignored) in a response's header block,
// blanks and tabs trimmed; none when no line has that name.
std::optional<Text> fieldValue(std::string_view block, std::string_view name);

}  // namespace postpics
