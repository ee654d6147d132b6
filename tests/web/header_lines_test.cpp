#include "web/header_lines.h"

#include <gtest/gtest.h>

namespace postpics {
namespace {

TEST(HeaderLines, HeaderValueIsTheTrimmedTextAfterTheFirstColon) {
  struct Case {
    Text line;
    Text value;
  };
  const Case cases[] = {
      {"Location: /x", "/x"},
      {"Content-Location:   http://a.b.c/x  ", "http://a.b.c/x"},
      {"Location: http://a.b.c:81/x", "http://a.b.c:81/x"},  // later colons belong to the value
      {"Location:", ""},
      {"no colon here", ""},
      {"", ""},
      {"X:\xA1\xA1v\xA1\xA1", "v"},  // full-width spaces are trimmed too
      {"X:\tv\r", "\tv\r"},          // tabs and line ends are not
  };
  for (const Case& c : cases) EXPECT_EQ(headerValue(c.line), c.value) << c.line;
}

}  // namespace
}  // namespace postpics
