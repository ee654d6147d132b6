#pragma once
// Percent-encoding of query values and percent-decoding of album answers.

#include <cstdint>

#include "text/text_types.h"

namespace postpics {

Text urlEncode(const Text& text, bool keepSafe = false, bool toUtf8 = false);
// Decodes a whole album answer; when it holds "%E" (any case) the result is read as UTF-8.
Text urlDecode(const Text& text);
Text percentDecodeRaw(const Text& text);
std::int64_t hexPairValue(const Text& digits);
Text percentDecode(const Text& text, bool fromUtf8 = false);

}  // namespace postpics
