/*
 * Conversions between numbers and decimal or hex Text. toInt first rewrites GBK full-width digits
 * and signs as ASCII. It then reads leading blanks, one sign and the digits up to the first other
 * byte, saturating at the int range.
 */
#include "text/numbers.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>

#include "text/gbk_chars.h"

namespace postpics {
namespace {

// Full-width forms in GBK: A3 B0..A3 B9 are the digits, A3 AB the plus and A3 AD the minus sign.
constexpr unsigned char kFullWidthLead = 0xA3;
constexpr unsigned char kFullWidthZero = 0xB0;
constexpr unsigned char kFullWidthPlus = 0xAB;
constexpr unsigned char kFullWidthMinus = 0xAD;

// The ASCII form of a full-width digit or sign character, or '\0' for any other character.
char asciiForm(std::string_view t, std::size_t pos) {
  // A lead byte that is the last byte has no trail, so it is no full-width character.
  if (pos + 1 >= t.size() || static_cast<unsigned char>(t[pos]) != kFullWidthLead) return '\0';
  const unsigned char trail = static_cast<unsigned char>(t[pos + 1]);
  if (trail >= kFullWidthZero && trail <= kFullWidthZero + 9) return static_cast<char>('0' + (trail - kFullWidthZero));
  if (trail == kFullWidthPlus) return '+';
  if (trail == kFullWidthMinus) return '-';
  return '\0';
}

Text withAsciiDigits(const Text& t) {
  Text result;
  result.reserve(t.size());
  // The walk steps by whole characters, so an A3 byte that trails another character is never taken
  // for a lead.
  for (std::size_t pos = 0; pos < t.size(); pos = gbk::nextChar(t, pos)) {
    const char ascii = asciiForm(t, pos);
    if (ascii != '\0') {
      result.push_back(ascii);
    } else {
      // For a lone lead byte at the end, nextChar points past the end and append keeps just that
      // byte.
      result.append(t, pos, gbk::nextChar(t, pos) - pos);
    }
  }
  return result;
}

bool isBlank(char c) {
  // Matches the C isspace set: space, \t, \n, \v, \f and \r.
  return c == ' ' || (c >= '\t' && c <= '\r');
}

Text formatted(const char* format, auto value) {
  char buffer[32];
  // snprintf returns the length it wrote, and 32 bytes hold every format used here.
  const int length = std::snprintf(buffer, sizeof buffer, format, value);
  return Text(buffer, static_cast<std::size_t>(length));
}

}  // namespace

int toInt(const Text& t) {
  const Text ascii = withAsciiDigits(t);
  std::size_t pos = 0;
  while (pos < ascii.size() && isBlank(ascii[pos])) ++pos;
  bool negative = false;
  if (pos < ascii.size() && (ascii[pos] == '+' || ascii[pos] == '-')) negative = ascii[pos++] == '-';
  // Out-of-range numbers saturate instead of overflowing.
  std::int64_t magnitude = 0;
  for (; pos < ascii.size() && ascii[pos] >= '0' && ascii[pos] <= '9'; ++pos) {
    // Capping at INT_MAX + 1 lets "-2147483648" come out as INT_MIN, while "99999999999" clamps to
    // INT_MAX.
    magnitude = std::min<std::int64_t>(magnitude * 10 + (ascii[pos] - '0'), std::int64_t{INT_MAX} + 1);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

int toInt(double x) {
  // NaN gives 0, and infinities saturate like any other out-of-range value.
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);  // truncates toward zero
}

Text toText(int n) {
  return formatted("%d", n);
}

Text toText(unsigned char n) {
  return formatted("%u", static_cast<unsigned>(n));
}

Text toText(std::int64_t n) {
  return formatted("%" PRId64, n);
}

Text toText(double x) {
  return formatted("%.13g", x);
}

Text toText(bool b) {
  return b ? "\xD5\xE6" /* 真 */ : "\xBC\xD9" /* 假 */;
}

Text hexText(int n) {
  // A negative n shows its two's-complement bits, so -1 gives FFFFFFFF.
  return formatted("%X", static_cast<unsigned>(n));
}

int hexDigitValue(char c) {
  // Only uppercase digits count, so 'a' gives kNotAHexDigit.
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  const std::size_t position = kDigits.find(c);
  return position == std::string_view::npos ? kNotAHexDigit : static_cast<int>(position);
}

}  // namespace postpics
