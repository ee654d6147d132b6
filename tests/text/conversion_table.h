#pragma once
// The shape most Text tests share: a conversion of one Text or Bytes, and a table of named rows.

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

namespace postpics::tables {

struct ConversionCase {
  const char* name;
  std::string input;
  std::string expected;
};

template <typename Convert>
void expectConversions(Convert convert, std::initializer_list<ConversionCase> cases) {
  for (const ConversionCase& c : cases) EXPECT_EQ(convert(c.input), c.expected) << c.name;
}

}  // namespace postpics::tables
