#pragma once
// Byte-wise cuts; these may split a double-byte character, which callers rely on
// (fixed-width cuts of picture addresses).

#include "text/text_types.h"

namespace postpics {

int textLength(const Text& t);
Text leftText(const Text& t, int n);
Text rightText(const Text& t, int n);
Text midText(const Text& t, int position, int n);

}  // namespace postpics
