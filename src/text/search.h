#pragma once
// Searching GBK Text. Both searches step over double-byte characters whole, so a match
// never begins on the trail byte of a character. Positions count bytes from 1; -1 = not found.

#include "text/text_types.h"

namespace postpics {

int findText(const Text& haystack, const Text& needle, int start = 1, bool ignoreCase = false);

// start omitted (0) searches the whole haystack; otherwise only its first start - 1 bytes.
inline constexpr int kWholeText = 0;
int findTextReverse(const Text& haystack, const Text& needle, int start = kWholeText, bool ignoreCase = false);

bool textEquals(const Text& a, const Text& b);

}  // namespace postpics
