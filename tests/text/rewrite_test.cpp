/*
 * Table tests for the text rewriting helpers on GBK byte strings: trimming and removing spaces,
 * changing letter case, replacing, splitting and building small texts. Each case calls its helper
 * while the initializer list is built, and expectAll compares the result with the expected text,
 * naming the case on failure. Positions and starts are 1-based. A byte in the lead range is taken
 * together with the byte after it as one character, so a trail byte is never matched, changed or
 * dropped on its own.
 */
#include "text/rewrite.h"

#include <gtest/gtest.h>

namespace postpics {
namespace {

// A1 A1 is the GBK full-width space.
constexpr char kFullWidthSpace[] = "\xA1\xA1";

// One check: the helper's result, already computed, against the text it must equal; name labels a
// failure.
struct RewriteCase {
  const char* name;
  Text actual;
  Text expected;
};

// Runs every case and keeps going after a mismatch, since EXPECT_EQ does not stop the test.
void expectAll(std::initializer_list<RewriteCase> cases) {
  for (const RewriteCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(TextRewrite, SpacesAreTheAsciiAndTheFullWidthSpaceOnly) {
  expectAll({
      {"trim keeps a leading tab", trimText("\tab "), "\tab"},
      {"trim drops a trailing full-width space", trimText(Text("ab") + kFullWidthSpace), "ab"},
      {"trim drops mixed runs on both sides", trimText(Text(" ") + kFullWidthSpace + " a b" + kFullWidthSpace + " "),
       "a b"},
      {"trim keeps CR and LF", trimText(" a\r\n"), "a\r\n"},
      // B0 A1 is a character whose trail byte is A1; the full-width space after it goes, it stays.
      {"trim keeps a character ending in A1", trimText(Text("\xB0\xA1") + kFullWidthSpace), "\xB0\xA1"},
      {"trim of spaces only", trimText(Text("  ") + kFullWidthSpace), ""},
      {"remove drops every space", removeSpaces(Text(" a b") + kFullWidthSpace + "c "), "abc"},
      // B0 A1 followed by A1 B0: the bytes A1 A1 in the middle belong to two characters.
      {"remove never joins two characters into a space", removeSpaces("\xB0\xA1\xA1\xB0"), "\xB0\xA1\xA1\xB0"},
      {"remove keeps tabs", removeSpaces("a\tb"), "a\tb"},
  });
}

TEST(TextRewrite, LetterCaseChangesAsciiLettersButNoTrailByte) {
  expectAll({
      // 81 61 and 81 41 are double-byte characters whose trail bytes look like a and A.
      {"upper", toUpper("ab\x81\x61z"), "AB\x81\x61Z"},
      {"lower", toLower("AB\x81\x41Z"), "ab\x81\x41z"},
      {"digits and signs stay", toUpper("a1-_"), "A1-_"},
  });
}

// The replaceText arguments are text, find, replacement, 1-based start, count and case
// sensitivity. Matching resumes after each replaced match, so in aaa with aa the first two bytes
// become b and the lone a left over stays.
TEST(TextRewrite, ReplaceTextScansCharactersWithoutOverlap) {
  expectAll({
      {"count 1", replaceText("aXa", "a", "b", 1, 1), "bXa"},
      {"all by default", replaceText("aXa", "a", "b"), "bXb"},
      {"from start 2", replaceText("aXa", "a", "b", 2), "aXb"},
      {"start below 1 counts as 1", replaceText("aXa", "a", "b", -4), "bXb"},
      {"start past the end", replaceText("aXa", "a", "b", 4), "aXa"},
      {"count 0", replaceText("aXa", "a", "b", 1, 0), "aXa"},
      {"empty find", replaceText("aXa", "", "b"), "aXa"},
      {"default replacement deletes", replaceText("aXa", "X"), "aa"},
      {"case ignored by default", replaceText("AxA", "a", "b"), "bxb"},
      {"case sensitive", replaceText("AxA", "a", "b", 1, kAllOccurrences, true), "AxA"},
      {"no overlap, left to right", replaceText("aaa", "aa", "b"), "ba"},
      {"replacement is not scanned again", replaceText("aa", "a", "aa"), "aaaa"},
      // B0 61: the trail byte a is part of its character and is not replaced.
      {"trail byte is no match", replaceText("\xB0\x61" "a", "a", "b"), "\xB0\x61" "b"},
  });
}

TEST(TextRewrite, SplitTextKeepsInnerEmptyPiecesButNoTrailingOne) {
  struct Case {
    const char* name;
    Text text;
    Text delimiter;
    int max;
    TextArray expected;
  };
  const Case cases[] = {
      {"empty piece inside, none at the end", "a;;b;", ";", kUnlimited, {"a", "", "b"}},
      {"leading delimiter gives an empty piece", ";a", ";", kUnlimited, {"", "a"}},
      {"delimiter only", ";", ";", kUnlimited, {""}},
      {"no delimiter in the text", "abc", ";", kUnlimited, {"abc"}},
      {"longer delimiter", "a::b::c", "::", kUnlimited, {"a", "b", "c"}},
      {"maximum count", "a;;b;", ";", 2, {"a", ""}},
      {"maximum 0", "a;b", ";", 0, {}},
      {"negative maximum", "a;b", ";", -1, {}},
      {"empty delimiter gives the whole text", "a;b", "", kUnlimited, {"a;b"}},
      {"empty text", "", ";", kUnlimited, {}},
  };
  // splitText caps the number of pieces at max, and a max of 0 or below gives none. So a;;b; with
  // max 2 stops after a and the empty piece that follows it.
  for (const Case& c : cases) EXPECT_EQ(splitText(c.text, c.delimiter, c.max), c.expected) << c.name;
  EXPECT_EQ(splitText("a,b"), (TextArray{"a", "b"})) << "comma by default";
}

TEST(TextRewrite, SmallBuildersHandleZeroAndOutOfRangeArguments) {
  expectAll({
      {"concat skips empty parts", concatText({"a", "", "b", "c"}), "abc"},
      {"repeat", repeatText(3, "ab"), "ababab"},
      {"repeat negative", repeatText(-2, "ab"), ""},
      {"blank", blankText(3), "   "},
      {"blank 0", blankText(0), ""},
      {"char", charText(65), "A"},
      {"char modulo 256", charText(256 + 65), "A"},
      {"char 0", charText(0), ""},
      {"char 256 is byte 0", charText(256), ""},
      {"char of a negative code", charText(-42), "\xD6"},
  });
  // charCode reads a byte as a signed char: 0xD6 is 214, and 214 - 256 = -42. The same arithmetic
  // is why charText(-42) gives the byte 0xD6 back.
  EXPECT_EQ(charCode("\xD6\xD0"), -42) << "bytes from 0x80 come back negative";
  // The second argument is a 1-based position, so 2 is the b.
  EXPECT_EQ(charCode("ab", 2), 'b');
  EXPECT_EQ(charCode("ab", 3), 0) << "past the end";
  EXPECT_EQ(charCode("ab", 0), 0) << "before the start";
}

}  // namespace
}  // namespace postpics
