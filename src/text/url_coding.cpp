#include "text/url_coding.h"

#include <cstddef>
#include <cstdint>

#include "text/codepage.h"
#include "text/gbk_chars.h"
#include "text/numbers.h"
#include "text/search.h"

namespace postpics {
namespace {

// The bytes urlEncode may keep as they are: "-", ".", digits and ASCII letters. "/", "_" and "~"
// are escaped like everything else.
bool isSafe(unsigned char byte) {
  return byte == '-' || byte == '.' || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z');
}

// Any byte gets a value: a digit its own, anything else (byte | 0x20) - 87, all modulo 256.
std::uint8_t arithmeticDigitValue(unsigned char byte) {
  return byte <= '9' ? static_cast<std::uint8_t>(byte - '0') : static_cast<std::uint8_t>((byte | 0x20) - 87);
}

// The digit of percentDecode at index (0 past the end of text).
int lookedUpDigit(const Text& text, std::size_t index) {
  return index < text.size() ? hexDigitValue(gbk::upperAsciiCase(text[index])) : 0;
}

constexpr std::size_t kEscapeDigits = 2;

}  // namespace

Text urlEncode(const Text& text, bool keepSafe, bool toUtf8) {
  const Text bytes = toUtf8 ? gbkToUtf8(text) : asText(text);
  Text encoded;
  encoded.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (keepSafe && isSafe(byte)) {
      encoded.push_back(c);
      continue;
    }
    const Text digits = hexText(byte);
    encoded += '%';
    if (digits.size() == 1) encoded += '0';
    encoded += digits;
  }
  return encoded;
}

bool decodesAsUtf8(const Text& text) {
  return findText(text, "%E", 1, true) != -1;
}

Text urlDecode(const Text& text) {
  const bool holdsUtf8 = decodesAsUtf8(text);
  const Text decoded = percentDecodeRaw(text);
  // Substituting, not truncating: one character GBK lacks (an emoji in a caption) must not cut the
  // answer short, or the JSON no longer parses and the listing loses every picture after it.
  return holdsUtf8 ? utf8ToGbk(decoded) : decoded;
}

Text percentDecodeRaw(const Text& text) {
  Bytes decoded;
  decoded.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] == '%') {
      decoded.push_back(static_cast<char>(hexPairValue(text.substr(pos + 1, kEscapeDigits)) & 0xFF));
      pos += kEscapeDigits;
    } else {
      decoded.push_back(text[pos]);
    }
  }
  // A decoded 0 byte (%00, or a "%" at the very end) ends the result.
  return asText(decoded);
}

std::int64_t hexPairValue(const Text& digits) {
  // Unsigned, so that a long run of digits wraps instead of overflowing.
  std::uint64_t value = 0;
  for (const char c : digits) value = value * 16 + arithmeticDigitValue(static_cast<unsigned char>(c));
  return static_cast<std::int64_t>(value);
}

Text percentDecode(const Text& text, bool fromUtf8) {
  Text decoded;
  decoded.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] != '%') {
      decoded.push_back(text[pos]);
      continue;
    }
    const int byte = (16 * lookedUpDigit(text, pos + 1) + lookedUpDigit(text, pos + 2)) & 0xFF;
    if (byte != 0) decoded.push_back(static_cast<char>(byte));
    pos += kEscapeDigits;
  }
  return fromUtf8 ? utf8TextToGbk(decoded) : decoded;
}

}  // namespace postpics
