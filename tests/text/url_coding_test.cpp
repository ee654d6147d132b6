/*
 * Tests URL encoding and decoding of GBK text. urlEncode writes each byte as a percent escape with
 * two upper-case hex digits, optionally converting GBK to UTF-8 first. When asked to keep safe
 * bytes, it leaves letters, digits, - and . as they are. The decoders differ in how they value odd
 * digits and in what a 0 byte does: percentDecodeRaw stops at it, and percentDecode drops it and
 * goes on. urlDecode converts the result from UTF-8 only when the text holds %E in either case.
 */
#include "text/url_coding.h"

#include <gtest/gtest.h>

#include "text/codepage.h"
#include "text/conversion_table.h"

namespace postpics {
namespace {

const Text kGbkZhong = "\xD6\xD0";  // 中

TEST(TextUrlCoding, UrlEncodeEscapesEveryByteButTheSafeOnesWhenAsked) {
  struct Case {
    const char* name;
    Text text;
    bool keepSafe;
    bool toUtf8;
    Text expected;
  };
  const Case cases[] = {
      {"GBK as UTF-8", kGbkZhong, false, true, "%E4%B8%AD"},
      {"GBK as it is", kGbkZhong, false, false, "%D6%D0"},
      {"GBK bytes are never safe", kGbkZhong, true, false, "%D6%D0"},
      {"letters escaped too, as the album request wants", "ab", false, true, "%61%62"},
      {"keep safe: slash and underscore are escaped", "a b/c-1.x_y", true, false, "a%20b%2Fc-1.x%5Fy"},
      {"all eleven bytes escaped", "a b/c-1.x_y", false, false, "%61%20%62%2F%63%2D%31%2E%78%5F%79"},
      {"a byte below 0x10 gets a leading zero", "\n", false, false, "%0A"},
      {"neighbours of the safe ranges", ",/:@[`{~", true, false, "%2C%2F%3A%40%5B%60%7B%7E"},
      {"edges of the safe ranges", "09AZaz", true, false, "09AZaz"},
      {"a space is never a plus", " +", true, false, "%20%2B"},
      {"empty", "", true, true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(urlEncode(c.text, c.keepSafe, c.toUtf8), c.expected) << c.name;
  EXPECT_EQ(urlEncode("a-"), "%61%2D") << "defaults: nothing kept, GBK bytes";
}

TEST(TextUrlCoding, UrlDecodeReadsTheAnswerAsUtf8OnlyWhenItHoldsPercentE) {
  tables::expectConversions(urlDecode, {
      {"upper-case escapes", "%E4%B8%AD", kGbkZhong},
      {"lower-case escapes", "%e4%b8%ad", kGbkZhong},
      {"GBK escapes without %E stay GBK", "%D6%D0", kGbkZhong},
      {"JSON without escapes unchanged", "{\"data\":{\"total\":3}}", "{\"data\":{\"total\":3}}"},
      // The plain GBK bytes are no valid UTF-8 once the whole answer is read as UTF-8.
      {"converted as a whole", kGbkZhong + "%E4%B8%AD", "??" + kGbkZhong},
      {"a trailing % is dropped", "ab%", "ab"},
      {"a trailing % after UTF-8", "%E4%B8%AD%", kGbkZhong},
      {"%00 cuts the answer", "ab%00cd", "ab"},
      {"a plus is never a space", "a+b%20c", "a+b c"},
      {"empty", "", ""},
  });
}

TEST(TextUrlCoding, UrlDecodeKeepsTheTailOfAnAnswerWithACharacterGbkLacks) {
  // A caption holding an emoji (U+1F600) before the picture address.
  const Text answer = "{\"c\":\"%E4%B8%AD%F0%9F%98%80\",\"url\":\"http://h/item/x.jpg\"}";
  // The four-byte emoji has no GBK form and becomes one ?, while the picture address after it
  // survives.
  EXPECT_EQ(urlDecode(answer), "{\"c\":\"" + kGbkZhong + "?\",\"url\":\"http://h/item/x.jpg\"}");
  // The truncating conversion would have cut the answer right after the Chinese character.
  EXPECT_EQ(utf8ToGbkTruncating(percentDecodeRaw(answer)), "{\"c\":\"" + kGbkZhong);
}

TEST(TextUrlCoding, PercentDecodeRawDecodesEveryEscapeWithArithmeticDigits) {
  // percentDecodeRaw values each digit by arithmetic and keeps only the low byte of digit1 * 16 +
  // digit2. With a space counting 240, % 1 is 240 * 16 + 1 = 3841, and 3841 - 15 * 256 = 1. %g0 is
  // 16 * 16 = 256, which wraps to the 0 byte that ends the result.
  tables::expectConversions(percentDecodeRaw, {
      {"two escapes", "%41%62", "Ab"},
      {"UTF-8 bytes stay bytes", "%E4%B8%AD", "\xE4\xB8\xAD"},
      {"GBK passes byte by byte", kGbkZhong + "%41", kGbkZhong + "A"},
      {"one digit at the end", "x%4", "x\x04"},
      {"a trailing % ends the result", "ab%", "ab"},
      {"%00 ends the result", "a%00b", "a"},
      {"g counts 16, so %g0 is 256, a 0 byte", "x%g0y", "x"},
      {"space counts 240", "% 1", "\x01"},
      {"a plus stays", "a+b", "a+b"},
      {"empty", "", ""},
  });
}

TEST(TextUrlCoding, HexPairValueGivesEveryByteAValue) {
  struct Case {
    const char* name;
    Text digits;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"one digit", "4", 4},
      {"lower case", "4e", 78},
      {"upper case", "4E", 78},
      {"largest pair", "fF", 255},
      {"g", "g", 16},
      {"space", " ", 240},
      {"two non-digits", "gg", 272},
      {"a GBK byte is unsigned", "\xD6", 159},
  };
  // A single digit is the whole value, not the high digit: 4 gives 4.
  for (const Case& c : cases) EXPECT_EQ(hexPairValue(c.digits), c.expected) << c.name;
}

TEST(TextUrlCoding, PercentDecodeLooksUpItsDigitsAndDropsZeroBytes) {
  struct Case {
    const char* name;
    Text text;
    bool fromUtf8;
    Text expected;
  };
  // percentDecode looks its digits up instead, with -2 for a non-digit and 0 for a missing one.
  // %G1 is -2 * 16 + 1 = -31, whose byte is 256 - 31 = 225, 0xE1. %4 is 4 * 16 = 64, the @.
  const Case cases[] = {
      {"the missing digit counts 0", "%4", false, "@"},
      {"a lone %", "%", false, ""},
      {"a 0 byte is dropped and decoding goes on", "%00x", false, "x"},
      {"two escapes, either case", "%41%6a", false, "Aj"},
      {"a non-digit counts -2", "%G1", false, "\xE1"},
      {"two non-digits", "%zz", false, "\xDE"},
      {"UTF-8 kept as bytes", "%e4%b8%ad", false, "\xE4\xB8\xAD"},
      {"UTF-8 converted", "%e4%b8%ad", true, kGbkZhong},
      {"a plus stays", "a+b", true, "a+b"},
      {"empty", "", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(percentDecode(c.text, c.fromUtf8), c.expected) << c.name;
}

}  // namespace
}  // namespace postpics
