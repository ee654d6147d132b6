#pragma once
// The caller's cookie session: "name=value" entries joined by ";" (spaces allowed around them).

#include "text/text_types.h"

namespace postpics {

// Folds the cookies a response set into the kept ones: both lose their spaces (and are written
// back), the new ones come first, an old one survives only when no entry before it has its name,
// and entries ending in "=deleted" are dropped. Returns what it leaves in cookies, joined by "; ".
Text mergeCookies(Text& cookies, Text& newCookies);
// The text before the first "=" (the whole entry without one), trimmed.
Text cookieName(const Text& entry);
// Whether some entry has this name, compared byte for byte.
bool containsCookieName(const TextArray& entries, const Text& name);

}  // namespace postpics
