/*
 * Merges a response's cookies into the kept session by entry name, dropping deleted ones;
 * cookieName and containsCookieName supply the name test.
 */
#include "web/cookies.h"

#include <algorithm>

#include "text/cuts.h"
#include "text/rewrite.h"
#include "text/search.h"

namespace postpics {
namespace {

constexpr char kEntrySeparator[] = ";";
constexpr char kJoinedSeparator[] = "; ";
// A server deletes a cookie by setting it to this value.
constexpr char kDeletedSuffix[] = "=deleted";

}  // namespace

Text mergeCookies(Text& cookies, Text& newCookies) {
  cookies = removeSpaces(cookies);
  newCookies = removeSpaces(newCookies);
  TextArray merged = splitText(newCookies, kEntrySeparator);
  for (const Text& entry : splitText(cookies, kEntrySeparator)) {
    // Old entries are checked against everything pushed so far, so of two old entries with one
    // name only the first stays; new entries go in unchecked.
    if (!containsCookieName(merged, cookieName(entry))) merged.push_back(entry);
  }
  cookies.clear();
  for (const Text& entry : merged) {
    if (rightText(entry, textLength(kDeletedSuffix)) != kDeletedSuffix) {
      cookies += concatText({entry, kJoinedSeparator});
    }
  }
  // Cuts the "; " the loop put after the last entry: "a=1; b=2; " becomes "a=1; b=2".
  cookies = leftText(cookies, textLength(cookies) - textLength(kJoinedSeparator));
  return cookies;
}

Text cookieName(const Text& entry) {
  const int equals = findText(entry, "=");
  // findText counts from 1, so equals - 1 bytes is the text before "=": "sid=ab" gives "sid".
  return trimText(equals == -1 ? entry : leftText(entry, equals - 1));
}

bool containsCookieName(const TextArray& entries, const Text& name) {
  return std::any_of(entries.begin(), entries.end(),
                     [&name](const Text& entry) { return cookieName(entry) == name; });
}

}  // namespace postpics
