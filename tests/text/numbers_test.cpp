/*
 * Checks toInt on Text and on reals, toText on each kind, and hexText. Parsing skips blanks, takes
 * at most one sign, reads ASCII or full-width digits up to the first other byte, and saturates at
 * the int limits.
 */
#include "text/numbers.h"

#include <climits>

#include <gtest/gtest.h>

namespace postpics {
namespace {

TEST(TextNumbers, ToIntReadsBlanksOneSignAndDigitsIncludingFullWidthOnes) {
  struct Case {
    const char* name;
    Text text;
    int expected;
  };
  // Reading stops at the first letter, so "4E2D" gives 4 and "00E9" gives 0. In "+-3" the second
  // sign is not a digit, so the result is 0.
  const Case cases[] = {
      {"blanks, sign, digits, rest ignored", "  -12x", -12},
      // A3 B1 A3 B2: the full-width digits one and two.
      {"full-width digits", "\xA3\xB1\xA3\xB2", 12},
      // A3 AD A3 B5: full-width minus, full-width five.
      {"full-width minus", "\xA3\xAD\xA3\xB5", -5},
      // A3 AB: full-width plus.
      {"full-width plus", "\xA3\xAB" "7", 7},
      {"full-width digits after ASCII ones", "1\xA3\xB0", 10},
      {"letters are never digits", "4E2D", 4},
      {"a leading zero and a letter", "00E9", 0},
      {"no digit", "x1", 0},
      {"empty", "", 0},
      {"tab and newline are blanks", "\t\n 8", 8},
      {"only one sign", "+-3", 0},
      {"plus sign", "+3", 3},
      {"largest", "2147483647", INT_MAX},
      {"too large saturates", "99999999999999999999", INT_MAX},
      {"too small saturates", "-99999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(toInt(c.text), c.expected) << c.name;
}

TEST(TextNumbers, ToIntOfARealTruncatesTowardZero) {
  // Reals are cut toward zero, not rounded, and clamp to the int limits beyond them.
  EXPECT_EQ(toInt(3.9), 3);
  EXPECT_EQ(toInt(-3.9), -3);
  EXPECT_EQ(toInt(1e20), INT_MAX);
  EXPECT_EQ(toInt(-1e20), INT_MIN);
}

TEST(TextNumbers, ToTextAndHexTextFormatEachKind) {
  struct Case {
    const char* name;
    Text actual;
    Text expected;
  };
  // Reals keep 13 significant digits: 1/3 shows 13 threes, and a whole number of 14 digits
  // switches to an exponent. A byte prints as a number, and hexText shows a negative number as its
  // eight-digit 32-bit form.
  const Case cases[] = {
      {"negative integer", toText(-7), "-7"},
      {"byte is unsigned", toText(static_cast<unsigned char>(200)), "200"},
      {"64-bit integer", toText(std::int64_t{1'000'000'000'000}), "1000000000000"},
      {"large real", toText(1e20), "1e+20"},
      {"real with 13 digits", toText(1.0 / 3.0), "0.3333333333333"},
      {"whole real", toText(42.0), "42"},
      {"14 digits become an exponent", toText(12345678901234.0), "1.234567890123e+13"},
      // D5 E6 = 真, BC D9 = 假.
      {"true", toText(true), "\xD5\xE6"},
      {"false", toText(false), "\xBC\xD9"},
      {"hex 10", hexText(10), "A"},
      {"hex 255", hexText(255), "FF"},
      {"hex 0", hexText(0), "0"},
      {"hex of a negative number has eight digits", hexText(-1), "FFFFFFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

}  // namespace
}  // namespace postpics
