#pragma once
// The three value types every part of the program passes around.

#include <string>
#include <string_view>
#include <vector>

namespace postpics {

// GBK bytes. A Text ends at its first NUL, so it never holds one: build it through asText()
// whenever the bytes come from outside (a body, a buffer, a conversion). Empty == absent.
using Text = std::string;

// A counted byte sequence that may hold any byte, NUL included (bodies, UTF-16 units).
using Bytes = std::string;

using TextArray = std::vector<Text>;

// The bytes before the first NUL, as a Text.
inline Text asText(std::string_view bytes) {
  return Text(bytes.substr(0, bytes.find('\0')));
}

}  // namespace postpics
