/*
 * Checks conversions among UTF-8, UTF-16 little-endian, GBK and CESU-8, with one table per
 * direction. The ToGbk rows are shared by three functions so their differences show side by side.
 * The substituting functions put ? for each character GBK lacks, the truncating one stops before
 * it, and a NUL ends the Text in all three. UTF-16 is written as byte pairs with the low byte
 * first, as the rows pairing a with \0 show.
 */
#include "text/codepage.h"

#include <gtest/gtest.h>

#include "text/conversion_table.h"

namespace postpics {
namespace {

using namespace std::string_literals;

// UTF-8 and GBK forms of the characters the tables use.
const Bytes kUtf8Zhong = "\xE4\xB8\xAD";   // 中
const Bytes kUtf8Wen = "\xE6\x96\x87";     // 文
const Bytes kUtf8Emoji = "\xF0\x9F\x98\x80";  // U+1F600, which GBK lacks
// The same code point as kUtf8Emoji, written as a high and a low surrogate of three bytes each.
const Bytes kCesu8Emoji = "\xED\xA0\xBD\xED\xB8\x80";  // the same as two surrogates
const Bytes kUtf8Hangul = "\xEA\xB0\x80";  // U+AC00, a BMP character GBK lacks
const Bytes kUtf8Euro = "\xE2\x82\xAC";
const Text kGbkZhong = "\xD6\xD0";  // 中
const Text kGbkWen = "\xCE\xC4";    // 文
const Text kGbkEAcute = "\xA8\xA6";  // é

// One input carries two expectations, because utf8ToGbk and utf8TextToGbk agree on every row of
// this table.
struct ToGbkCase {
  const char* name;
  Bytes input;
  Text substituting;  // utf8ToGbk and utf8TextToGbk
  Text truncating;    // utf8ToGbkTruncating
};

// In the truncating column, everything from the first character GBK lacks is dropped, text after
// it included, as the emoji and Hangul rows show.
const ToGbkCase kToGbkCases[] = {
    {"two Chinese characters", kUtf8Zhong + kUtf8Wen, kGbkZhong + kGbkWen, kGbkZhong + kGbkWen},
    {"ASCII unchanged", "a b/c-1.x_y%20{}", "a b/c-1.x_y%20{}", "a b/c-1.x_y%20{}"},
    {"empty", "", "", ""},
    {"euro sign is 0x80 in Microsoft's table", kUtf8Euro, "\x80", "\x80"},
    {"emoji between two characters", kUtf8Zhong + kUtf8Emoji + kUtf8Wen, kGbkZhong + "?" + kGbkWen, kGbkZhong},
    {"BMP character GBK lacks", "a" + kUtf8Hangul + "b", "a?b", "a"},
    {"NUL in the middle ends the Text", kUtf8Zhong + "\0"s + kUtf8Wen, kGbkZhong, kGbkZhong},
    // The lone byte becomes U+FFFD, which GBK lacks: "?" in one, the end in the other.
    {"lone continuation byte", "a\x80" "b" + kUtf8Zhong, "a?b" + kGbkZhong, "a"},
    {"truncated sequence at the end", "ab\xE4\xB8", "ab?", "ab"},
};

TEST(TextCodePage, Utf8ToGbkSubstitutesWhatGbkLacks) {
  for (const ToGbkCase& c : kToGbkCases) EXPECT_EQ(utf8ToGbk(c.input), c.substituting) << c.name;
}

TEST(TextCodePage, Utf8ToGbkTruncatingEndsBeforeWhatGbkLacks) {
  for (const ToGbkCase& c : kToGbkCases) EXPECT_EQ(utf8ToGbkTruncating(c.input), c.truncating) << c.name;
}

TEST(TextCodePage, Utf8TextToGbkSubstitutesWhatGbkLacks) {
  for (const ToGbkCase& c : kToGbkCases) EXPECT_EQ(utf8TextToGbk(c.input), c.substituting) << c.name;
}

// An e followed by a combining acute becomes one GBK letter only in utf8ToGbk. utf8TextToGbk
// leaves the mark apart, so it becomes ?, and the truncating form stops at it.
TEST(TextCodePage, OnlyUtf8ToGbkComposesABaseLetterAndACombiningMark) {
  const Bytes eAndAcute = "e\xCC\x81";  // e + U+0301
  EXPECT_EQ(utf8ToGbk(eAndAcute), kGbkEAcute);
  EXPECT_EQ(utf8TextToGbk(eAndAcute), "e?");
  EXPECT_EQ(utf8ToGbkTruncating(eAndAcute), "e");
}

TEST(TextCodePage, Utf16ToGbk) {
  // utf16ToGbk reads two-byte units until a zero unit and drops an odd last byte. It composes a
  // base letter with a following mark when GBK holds the result, and turns any unit or pair GBK
  // lacks, lone surrogates included, into ?.
  tables::expectConversions(utf16ToGbk, {
      {"one unit and three zero units", "\x2D\x4E\0\0\0\0\0\0"s, kGbkZhong},
      {"a zero unit ends the Text", "a\0\0\0b\0"s, "a"},
      {"odd last byte is no unit", "a\0b"s, "a"},
      {"empty", "", ""},
      {"e + U+0301 becomes the precomposed letter", "e\0\x01\x03"s, kGbkEAcute},
      {"a + U+0300 becomes the precomposed letter", "a\0\x00\x03"s, "\xA8\xA4"},
      {"x + U+0301 has no precomposed letter in GBK", "x\0\x01\x03"s, "x?"},
      {"a mark with nothing before it", "\x01\x03" "e\0"s, "?e"},
      // U+F92C is a compatibility ideograph that GBK holds at FD 9C; full normalisation would
      // turn it into U+90CE, another character.
      {"compatibility ideograph keeps its own code", "\x2C\xF9"s, "\xFD\x9C"},
      {"surrogate pair GBK lacks", "\x3D\xD8\x00\xDE"s, "?"},
      {"lone surrogate", "\x3D\xD8" "a\0"s, "?a"},
  });
}

// Unlike multiByteToUtf16, no zero unit is added and a NUL stays a unit, so the output holds
// exactly two bytes per unit.
TEST(TextCodePage, Utf8ToUtf16GivesExactlyTheUnitsOfItsInput) {
  tables::expectConversions(utf8ToUtf16, {
      {"Chinese character", kUtf8Zhong, "\x2D\x4E"},
      {"NUL stays a zero unit", "a\0b"s, "a\0\0\0b\0"s},
      {"emoji is a surrogate pair", kUtf8Emoji, "\x3D\xD8\x00\xDE"s},
      {"lone continuation byte is U+FFFD", "\x80", "\xFD\xFF"},
      {"empty", "", ""},
  });
}

// The added zero unit is why every non-empty row ends in two zero bytes; an empty Text gives no
// unit at all.
TEST(TextCodePage, MultiByteToUtf16EndsWithOneZeroUnit) {
  struct Case {
    const char* name;
    Text text;
    int codePage;
    Bytes expected;
  };
  // Paired CESU-8 surrogates join into one UTF-16 pair, while a lone one passes through as a
  // single unit.
  const Case cases[] = {
      {"UTF-8", kUtf8Zhong, kCodePageUtf8, "\x2D\x4E\0\0"s},
      {"GBK", kGbkZhong, kCodePageGbk, "\x2D\x4E\0\0"s},
      {"the ANSI code page is GBK", kGbkZhong, kCodePageAnsi, "\x2D\x4E\0\0"s},
      {"GBK 0x80 is the euro sign", "\x80", kCodePageGbk, "\xAC\x20\0\0"s},
      {"ASCII", "ab", kCodePageGbk, "a\0b\0\0\0"s},
      {"the Text ends at its first NUL", "a\0b"s, kCodePageUtf8, "a\0\0\0"s},
      {"CESU-8 surrogates make a pair", kCesu8Emoji, kCodePageCesu8, "\x3D\xD8\x00\xDE\0\0"s},
      // GBK turns such a unit into "?" afterwards.
      {"CESU-8 lone surrogate stays a lone unit", "\xED\xA0\xBD" "a", kCodePageCesu8, "\x3D\xD8" "a\0\0\0"s},
      {"empty Text gives empty Bytes", "", kCodePageGbk, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(multiByteToUtf16(c.text, c.codePage), c.expected) << c.name;
  // The default code page differs by direction: UTF-8 here, the ANSI one for utf16ToMultiByte.
  EXPECT_EQ(multiByteToUtf16(kUtf8Zhong), "\x2D\x4E\0\0"s) << "omitted code page is UTF-8";
}

TEST(TextCodePage, Utf16ToMultiByteStopsAtTheFirstZeroUnit) {
  struct Case {
    const char* name;
    Bytes utf16;
    int codePage;
    Text expected;
  };
  // The input need not end in a zero unit. CESU-8 writes a pair as two three-byte surrogates but
  // writes a BMP character exactly as UTF-8 does.
  const Case cases[] = {
      {"GBK", "\x2D\x4E\0\0"s, kCodePageGbk, kGbkZhong},
      {"UTF-8", "\x2D\x4E\0\0"s, kCodePageUtf8, kUtf8Zhong},
      {"the ANSI code page is GBK", "\xAC\x20"s, kCodePageAnsi, "\x80"},
      {"units after the zero unit are ignored", "a\0\0\0b\0"s, kCodePageGbk, "a"},
      {"without a zero unit", "a\0b\0"s, kCodePageUtf8, "ab"},
      {"GBK lacks the character", "\x00\xAC" "a\0"s, kCodePageGbk, "?a"},
      {"surrogate pair to UTF-8", "\x3D\xD8\x00\xDE"s, kCodePageUtf8, kUtf8Emoji},
      {"surrogate pair to CESU-8", "\x3D\xD8\x00\xDE"s, kCodePageCesu8, kCesu8Emoji},
      {"BMP character to CESU-8", "\x2D\x4E"s, kCodePageCesu8, kUtf8Zhong},
      {"empty", "", kCodePageGbk, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16ToMultiByte(c.utf16, c.codePage), c.expected) << c.name;
  EXPECT_EQ(utf16ToMultiByte("\x2D\x4E"), kGbkZhong) << "omitted code page is the ANSI one";
}

TEST(TextCodePage, GbkToUtf8) {
  // A lone lead byte at the end replaces only that incomplete character; the text before it
  // survives.
  tables::expectConversions(gbkToUtf8, {
      {"two Chinese characters", kGbkZhong + kGbkWen, kUtf8Zhong + kUtf8Wen},
      {"ASCII unchanged", "a b/c-1.x_y", "a b/c-1.x_y"},
      {"euro sign", "\x80", kUtf8Euro},
      {"empty", "", ""},
      {"lone lead byte at the end keeps what came before", "ab\x81", "ab\xEF\xBF\xBD"},
  });
}

}  // namespace
}  // namespace postpics
