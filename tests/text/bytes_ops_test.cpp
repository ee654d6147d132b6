/*
 * Checks that the Bytes helpers treat their input as raw bytes. NULs are kept, lengths count every
 * byte, and matches are exact and ignore character bounds.
 */
#include "text/bytes_ops.h"

#include <gtest/gtest.h>

namespace postpics {
namespace {

using namespace std::string_literals;

TEST(TextBytes, BytesKeepNulsAndWorkByteByByte) {
  struct Case {
    const char* name;
    Bytes actual;
    Bytes expected;
  };
  // The s suffix is needed wherever a NUL sits inside a literal, since a plain C string would end
  // at it.
  const Case cases[] = {
      {"blank bytes are zeros", blankBytes(3), "\0\0\0"s},
      {"blank 0", blankBytes(0), ""},
      {"left keeps a NUL", leftBytes("a\0b"s, 2), "a\0"s},
      {"left more than the length", leftBytes("ab", 5), "ab"},
      {"left negative", leftBytes("ab", -1), ""},
      {"concat keeps NULs", concatBytes({"a\0"s, "", "\0b"s}), "a\0\0b"s},
      {"replace a NUL", replaceBytes("a\0b\0"s, "\0"s, "-"), "a-b-"},
      // B0 61 62: as Bytes there are no characters, so the a inside matches.
      {"replace ignores character bounds", replaceBytes("\xB0\x61" "b", "ab", "X"), "\xB0X"},
      {"replace is exact", replaceBytes("AB", "ab", "X"), "AB"},
      {"replace with count and start", replaceBytes("aaaa", "a", "b", 2, 2), "abba"},
      {"text to bytes", toBytes("ab"), "ab"},
      {"empty text to bytes", toBytes(""), ""},
  };
  // Each row reports its name, so a failure shows which case broke.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
  EXPECT_EQ(bytesLength("a\0b"s), 3);
}

}  // namespace
}  // namespace postpics
