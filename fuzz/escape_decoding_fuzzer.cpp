// The escape decoding of forum names, through the real script engine: whatever a page holds, the
// engine neither crashes nor leaks nor runs away, and the manual decoder keeps its own rules.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "script/escape_decoding.h"

namespace postpics::fuzz {
namespace {

// Bytes that mean nothing special to the decoding: no escape, no line break, no quote, no
// stand-in and no double-byte character. A text of these passes the script unchanged.
bool isPlain(char c) {
  return c >= ' ' && c <= '~' && c != '%' && c != '\\' && c != '\'' && c != '{';
}

void checkManualUnescape(const Text& text) {
  std::size_t events = 0;
  const Text manual = manualUnescape(text, [&events] { ++events; });
  requireText(manual, "manualUnescape result holds no NUL");
  require(events == text.size(), "manualUnescape lets pending events run once per byte position");
  if (text.find('%') == Text::npos) require(manual.empty(), "manualUnescape keeps nothing but escapes");
}

void checkUnescapeText(const Text& text) {
  const Text unescaped = unescapeText(text);
  requireText(unescaped, "unescapeText result holds no NUL");
  if (std::all_of(text.begin(), text.end(), isPlain)) {
    require(unescaped == text, "unescapeText hands plain text back unchanged");
  }
}

void checkHexToInt(const Text& text) {
  // Up to 15 digits the value fits in 60 bits, so the C library's reading must agree.
  const Text digits = text.substr(0, 15);
  if (digits.find_first_not_of("0123456789abcdefABCDEF") != Text::npos) return;
  require(hexToInt(digits) == static_cast<std::int64_t>(std::strtoull(digits.c_str(), nullptr, 16)),
          "hexToInt reads hexadecimal digits in either case");
}

}  // namespace

void fuzzOneInput(FuzzedDataProvider& data) {
  const Text text = remainingText(data);
  checkManualUnescape(text);
  checkUnescapeText(text);
  checkHexToInt(text);
}

}  // namespace postpics::fuzz
