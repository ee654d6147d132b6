/*
 * Checks midText, leftText, rightText and textLength as byte cuts that clamp to the Text, so a cut
 * may leave half of a two-byte character.
 */
#include "text/cuts.h"

#include <gtest/gtest.h>

namespace postpics {
namespace {

TEST(TextCuts, CutsClampToTheTextAndSplitCharactersByBytes) {
  const Text five = "abcde";
  struct Case {
    const char* name;
    Text actual;
    Text expected;
  };
  // A start of 0 gives nothing. Starting at 4 for 10 in five bytes clamps to the last two bytes,
  // "de", and starting at 2 for 3 gives "bcd".
  const Case cases[] = {
      {"mid from 4 for 10 gives the last 2", midText(five, 4, 10), "de"},
      {"mid from 6 is past the end", midText(five, 6, 1), ""},
      {"mid from 0", midText(five, 0, 2), ""},
      {"mid for 0 bytes", midText(five, 2, 0), ""},
      {"mid for a negative length", midText(five, 2, -1), ""},
      {"mid inside", midText(five, 2, 3), "bcd"},
      {"left more than the length", leftText(five, 9), five},
      {"left 0", leftText(five, 0), ""},
      {"left negative", leftText(five, -3), ""},
      {"right more than the length", rightText(five, 9), five},
      {"right 2", rightText(five, 2), "de"},
      {"right negative", rightText(five, -1), ""},
      // 中文 = D6 D0 CE C4: byte cuts may halve a character.
      {"left halves a character", leftText("\xD6\xD0\xCE\xC4", 3), "\xD6\xD0\xCE"},
      {"right halves a character", rightText("\xD6\xD0\xCE\xC4", 3), "\xD0\xCE\xC4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
  // Length counts bytes: a two-byte character plus one ASCII letter gives 3.
  EXPECT_EQ(textLength("\xD6\xD0" "a"), 3);
}

}  // namespace
}  // namespace postpics
