/*
 * Tests the forward and reverse searches, which return the 1-based byte position of a match or -1.
 * A match may only begin at the start of a character. Walking from the start position, each byte
 * in the lead range is paired with the next byte, and that next byte is skipped as a trail.
 * Ignoring case folds only ASCII letters.
 */
#include "text/search.h"

#include <gtest/gtest.h>

#include "text/rewrite.h"

namespace postpics {
namespace {

// B0 61 is one GBK double-byte character whose trail byte is the letter a.
constexpr char kTrailA[] = "\xB0\x61";

// One search: haystack, needle, 1-based start and case folding, with the expected position or -1.
struct FindCase {
  const char* name;
  Text haystack;
  Text needle;
  int start;
  bool ignoreCase;
  int expected;
};

TEST(TextSearch, FindTextFollowsCharactersAndStartRules) {
  const FindCase cases[] = {
      {"plain match", "xxab", "ab", 1, false, 3},
      {"trail byte a before b is no match", Text(kTrailA) + "bab", "ab", 1, false, 4},
      {"only a trail byte a before b", Text(kTrailA) + "b", "ab", 1, false, -1},
      {"lead byte steps over a trail that looks like the needle", "\x81\x41" "A", "A", 1, false, 3},
      {"walk begins at start even on a trail byte", Text(kTrailA) + "b", "ab", 2, false, 2},
      {"odd run of lead-range bytes makes the candidate a trail", "\xB0\xA1\xB0" "abab", "ab", 1, false, 6},
      {"even run of lead-range bytes leaves the candidate a start", "\xB0\xA1\xB0\xA1" "ab", "ab", 1, false, 5},
      {"an ASCII-range trail byte ends its character", "\x81" "a" "\xB0" "abab", "ab", 1, false, 6},
      {"the run pairs up from start, not from the first byte", "\xB0\xA1\xA1" "ab", "ab", 2, false, 4},
      {"empty needle with start 3 is found at 1", "abcde", "", 3, false, 1},
      {"empty needle past the end", "abcde", "", 6, false, -1},
      {"empty needle in empty haystack", "", "", 1, false, -1},
      {"start below 1 counts as 1", "abc", "a", -5, false, 1},
      {"start past the end", "abc", "c", 4, false, -1},
      {"start on the last byte", "abc", "c", 3, false, 3},
      {"match must lie after start", "abab", "ab", 2, false, 3},
      {"needle longer than the rest", "abc", "bcd", 1, false, -1},
      {"ignoring case folds ASCII letters", "xAB", "ab", 1, true, 2},
      {"exact search keeps case", "xAB", "ab", 1, false, -1},
      {"ignoring case leaves GBK bytes alone", "\xE1\xA1", "\xC1\xA1", 1, true, -1},
      {"ignoring case still skips trail bytes", "\x81\x61" "A", "a", 1, true, 3},
      {"ignoring case finds the lower case before the upper", "xaBAb", "AB", 1, true, 2},
      {"ignoring case looks past many near misses of one case", "aaaaaAb", "ab", 1, true, 6},
      {"ignoring case past near misses of both cases", "aAaAaB", "ab", 1, true, 5},
      {"ignoring case with a first byte that has no case", "x%e%E", "%E", 1, true, 2},
  };
  // Worked pairing for the odd run: B0 A1 form one character, and B0 takes the a at byte 4 as its
  // trail. The b at 5 then stands alone, so the first ab that begins a character is at 6.
  for (const FindCase& c : cases) {
    EXPECT_EQ(findText(c.haystack, c.needle, c.start, c.ignoreCase), c.expected) << c.name;
  }
}

// The page holds 10,000,000 bytes of B0 61 pairs, then an a at byte 10,000,001, then one more B0
// 61. Every a inside the pairs is a trail byte followed by B0, so the only match starts at
// 10,000,001.
TEST(TextSearch, FindTextOnATenMegabytePageSkipsEveryTrailByte) {
  // Five million characters whose trail byte a is followed by the next lead byte B0, so the
  // needle's bytes "a" B0 occur at every character; the only real match is the ASCII a at the end.
  const Text page = repeatText(5'000'000, kTrailA) + "a" + kTrailA;
  EXPECT_EQ(findText(page, "a\xB0"), 10'000'001);
  EXPECT_EQ(findText(page, "A\xB0", 1, true), 10'000'001);
}

TEST(TextSearch, FindTextReverseFindsTheLastMatchInTheSearchedStretch) {
  const FindCase cases[] = {
      {"whole text when start is omitted", "abab", "ab", kWholeText, false, 3},
      {"only the first start - 1 bytes", "abab", "ab", 4, false, 1},
      {"a match must end inside the stretch", "abab", "ab", 3, false, 1},
      {"start 1 searches nothing", "abab", "ab", 1, false, -1},
      {"start beyond the end searches everything", "abab", "ab", 99, false, 3},
      {"overlapping matches: the last begins latest", "aaa", "aa", kWholeText, false, 2},
      {"trail byte a before b is no match", "ab" + Text(kTrailA) + "b", "ab", kWholeText, false, 1},
      {"ignoring case", "abAB", "ab", kWholeText, true, 3},
      {"not found", "abc", "x", kWholeText, false, -1},
      {"empty needle finds nothing", "abc", "", kWholeText, false, -1},
  };
  // findTextReverse searches only the first start - 1 bytes, and a match must end within them. In
  // abab, start 3 leaves ab, so the last match is at 1. Start 4 leaves aba, where the ab at 3 does
  // not fit, so the last match is again at 1.
  for (const FindCase& c : cases) {
    EXPECT_EQ(findTextReverse(c.haystack, c.needle, c.start, c.ignoreCase), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace postpics
