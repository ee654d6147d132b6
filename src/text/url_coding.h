#pragma once
// Percent-encoding of query values and percent-decoding of album answers.

#include <cstdint>

#include "text/text_types.h"

namespace postpics {

Text urlEncode(const Text& text, bool keepSafe = false, bool toUtf8 = false);
// Decodes a whole album answer; when it holds "%E" (any case) the result is read as UTF-8.
Text urlDecode(const Text& text);
// Whether urlDecode reads the decoded bytes of text as UTF-8: the escapes of characters from
// U+0800 to U+FFFF (the Chinese ones among them) start with "%E", in either case.
bool decodesAsUtf8(const Text& text);
Text percentDecodeRaw(const Text& text);
std::int64_t hexPairValue(const Text& digits);
Text percentDecode(const Text& text, bool fromUtf8 = false);

}  // namespace postpics
