/*
 * Checks isPlainName against a table of names, each paired with whether it must pass as one folder
 * or file name. The case's label is printed beside any mismatch, so a failing row is found by its
 * name rather than its index.
 */
#include "actions/plain_name.h"

#include <gtest/gtest.h>

#include <string>

namespace postpics {
namespace {

// One row of the table: a label shown on failure, the name tried, and the expected answer.
struct Case {
  const char* what;
  std::string name;
  bool plain;
};

// "贴" in UTF-8, three bytes.
const std::string kChineseCharacter = "\xE8\xB4\xB4";

// Concatenates piece count times. With the three-byte character, 85 copies give 255 bytes and 86
// give 258, one each side of the limit.
std::string repeated(const std::string& piece, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += piece;
  return result;
}

TEST(IsPlainName, AcceptsOneFolderOrFileNameAndNothingThatLeadsElsewhere) {
  // The cases show the limit is counted in bytes, not characters. Dots alone are refused only as
  // exactly one or two. A C1 control is refused where a no-break space is kept.
  const Case cases[] = {
      {"title", "Holiday pictures", true},
      {"chinese title", kChineseCharacter + kChineseCharacter + " 2024", true},
      {"picture file", "01_0123456789012345678901234567890123456789.jpg", true},
      {"leading dot", ".hidden", true},
      {"three dots", "...", true},
      {"exactly 255 bytes", std::string(255, 'a'), true},
      {"empty", "", false},
      {"current folder", ".", false},
      {"parent folder", "..", false},
      {"slash", "a/b", false},
      {"leading slash", "/etc", false},
      {"backslash", "a\\b", false},
      {"colon", "a:b", false},
      {"star", "a*", false},
      {"question mark", "why?", false},
      {"quote", "say \"hi\"", false},
      {"less than", "a<b", false},
      {"greater than", "a>b", false},
      {"bar", "a|b", false},
      {"tab", "a\tb", false},
      {"newline", "a\nb", false},
      {"delete", "a\x7F", false},
      {"C1 control", "a\xC2\x85", false},
      {"no-break space", "a\xC2\xA0" "b", true},
      {"256 bytes", std::string(256, 'a'), false},
      {"85 chinese characters, 255 bytes", repeated(kChineseCharacter, 85), true},
      {"86 chinese characters, 258 bytes", repeated(kChineseCharacter, 86), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPlainName(c.name), c.plain) << c.what;
  }
}

}  // namespace
}  // namespace postpics
