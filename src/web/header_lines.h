#pragma once
// Reading header lines.

#include "text/text_types.h"

namespace postpics {

// The text after the first ":" of line, trimmed; empty when line has no ":".
Text headerValue(const Text& line);

}  // namespace postpics
