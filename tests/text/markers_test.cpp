/*
 * Checks textBetween, which returns the first text between a left and a right marker, and
 * allTextBetween, which gathers such texts into a TextArray and returns the first. The two differ
 * on kQuotePlaceholder: textBetween reads it as a double quote, while allTextBetween matches its
 * bytes literally. Matching is case-insensitive unless asked otherwise, and a marker byte inside a
 * two-byte GBK character is not found.
 */
#include "text/markers.h"

#include <gtest/gtest.h>

namespace postpics {
namespace {

// "#引号" (# D2 FD BA C5) stands for a double quote in the markers of textBetween.
constexpr char kQuotePlaceholder[] = "#\xD2\xFD\xBA\xC5";

TEST(TextMarkers, TextBetweenFindsTheFirstTextBetweenTwoMarkers) {
  struct Case {
    const char* name;
    Text text;
    Text left;
    Text right;
    int start;
    bool caseSensitive;
    Text expected;
  };
  const Text quote = kQuotePlaceholder;
  // An empty right marker finds nothing. An empty left marker starts the text at byte 1 and
  // ignores a start inside the Text, but not a start past its end.
  const Case cases[] = {
      {"header name in any case", "user-agent: X\r\n", "User-Agent:", "\r\n", 0, false, " X"},
      {"case sensitive misses it", "user-agent: X\r\n", "User-Agent:", "\r\n", 0, true, ""},
      {"placeholder matches a double quote", "{\"id\":\"42\"}", "\"id\":" + quote, quote, 0, false, "42"},
      {"right marker only before the left one", "a]b[c", "[", "]", 0, false, ""},
      {"empty right marker", "a[b]c", "[", "", 0, false, ""},
      {"empty left marker starts at byte 1", "ab]c]", "", "]", 0, false, "ab"},
      {"empty left marker ignores start inside", "ab]c]", "", "]", 4, false, "ab"},
      {"empty left marker with start past the end", "ab]c]", "", "]", 6, false, ""},
      {"adjacent markers", "a[]b", "[", "]", 0, false, ""},
      {"start skips an earlier left marker", "[a][b]", "[", "]", 2, false, "b"},
      {"start past the end", "[a]", "[", "]", 4, false, ""},
      // B0 5B: a character whose trail byte is [, so there is no left marker.
      {"marker on a trail byte is not found", "\xB0\x5B" "x]", "[", "]", 0, false, ""},
      {"cookie value", "Set-Cookie: BAIDUID=abc; path=/", "Set-Cookie: ", ";", 0, false, "BAIDUID=abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textBetween(c.text, c.left, c.right, c.start, c.caseSensitive), c.expected) << c.name;
  }
}

TEST(TextMarkers, AllTextBetweenCollectsTextsAndStartsAfterTheNearerLeftMarker) {
  struct Case {
    const char* name;
    Text text;
    Text left;
    Text right;
    bool all;
    TextArray expectedItems;
  };
  const Text quote = kQuotePlaceholder;
  // A second left marker before the right one moves the start past it, but only once. "[[[x]"
  // gives "[x", and "k=k=2;" gives "2".
  const Case cases[] = {
      {"second left marker moves the start, the third does not", "[[[x]", "[", "]", false, {"[x"}},
      {"all texts", "a(1)b(2)c", "(", ")", true, {"1", "2"}},
      {"first text only", "a(1)b(2)c", "(", ")", false, {"1"}},
      {"key twice before the end marker", "k=k=2;", "k=", ";", false, {"2"}},
      {"adjacent markers append an empty text", "a()b", "(", ")", false, {""}},
      {"empty right marker appends nothing", "a(1)", "(", "", true, {}},
      {"empty left marker collects the text before the first right one", "ab)c)", "", ")", true, {"ab"}},
      {"empty left marker and right marker at byte 1", ")ab)", "", ")", true, {}},
      {"no right marker after the left one", "a)b(c", "(", ")", true, {}},
      {"placeholder is literal here", "\"x\"", quote, quote, false, {}},
      {"literal placeholder bytes match", quote + "x" + quote, quote, quote, false, {"x"}},
      {"case sensitive", "A(1)", "a(", ")", false, {}},
  };
  for (const Case& c : cases) {
    // items starts non-empty to show that every call clears it before collecting.
    TextArray items = {"left over from an earlier call"};
    const Text first = allTextBetween(c.text, c.left, c.right, items, c.all);
    EXPECT_EQ(items, c.expectedItems) << c.name;
    // In every row, the returned Text is the first collected item, or empty when none was
    // collected.
    EXPECT_EQ(first, c.expectedItems.empty() ? Text() : c.expectedItems.front()) << c.name;
  }
  // Called without items, it still returns the first text.
  EXPECT_EQ(allTextBetween("a(1)b(2)", "(", ")"), "1") << "without items";
}

}  // namespace
}  // namespace postpics
