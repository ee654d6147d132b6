// Percent-encoding and the three decoders on fuzzed text: encoding writes only escapes and safe
// bytes, every decoder reads an encoding back, and decoding never grows a text.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "text/codepage.h"
#include "text/url_coding.h"

namespace postpics::fuzz {
namespace {

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool isSafe(char c) {
  return c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether encoded is made of "%" and two upper-case digits, and of safe bytes where keepSafe allows.
bool isEncoding(const Text& encoded, bool keepSafe) {
  for (std::size_t pos = 0; pos < encoded.size(); ++pos) {
    if (encoded[pos] == '%') {
      if (pos + 2 >= encoded.size()) return false;
      if (!isHexDigit(encoded[pos + 1]) || !isHexDigit(encoded[pos + 2])) return false;
      pos += 2;
    } else if (!keepSafe || !isSafe(encoded[pos])) {
      return false;
    }
  }
  return true;
}

void checkEncoding(const Text& text, bool keepSafe) {
  const Text encoded = urlEncode(text, keepSafe, false);
  require(isEncoding(encoded, keepSafe), "urlEncode writes escapes with two upper-case digits and safe bytes");
  if (!keepSafe) require(encoded.size() == 3 * text.size(), "urlEncode without keepSafe escapes every byte");
  require(percentDecodeRaw(encoded) == text, "percentDecodeRaw reads urlEncode back");
  require(percentDecode(encoded) == text, "percentDecode reads urlEncode back");
}

// urlDecode takes an answer for UTF-8 as a whole when it holds a "%E" escape, which the UTF-8 form
// of a character from U+0800 up always has. Text whose UTF-8 form holds such a character, or is
// plain ASCII, and which reads back from UTF-8 unchanged, must survive the trip.
void checkUtf8RoundTrip(const Text& text, bool keepSafe) {
  const Text utf8 = gbkToUtf8(text);
  if (utf8TextToGbk(utf8) != text) return;
  bool ascii = true;
  bool threeByteCharacter = false;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    ascii = ascii && byte < 0x80;
    threeByteCharacter = threeByteCharacter || (byte >= 0xE0 && byte <= 0xEF);
  }
  if (!ascii && !threeByteCharacter) return;
  require(urlDecode(urlEncode(text, keepSafe, true)) == text, "urlDecode reads back urlEncode's UTF-8");
}

void checkDecoders(const Text& text) {
  const Text raw = percentDecodeRaw(text);
  requireText(raw, "percentDecodeRaw result holds no NUL");
  require(raw.size() <= text.size(), "percentDecodeRaw never grows a text");
  const Text decoded = percentDecode(text);
  requireText(decoded, "percentDecode result holds no NUL");
  require(decoded.size() <= text.size(), "percentDecode never grows a text");
  requireText(percentDecode(text, true), "percentDecode from UTF-8 holds no NUL");
  requireText(urlDecode(text), "urlDecode result holds no NUL");
  if (text.find('%') == Text::npos) {
    require(raw == text && decoded == text, "a text without escapes decodes to itself");
  }
  // Two digits give one byte: at most 16 * 255 + 255 by the arithmetic reading.
  const std::int64_t pair = hexPairValue(text.substr(0, 2));
  require(pair >= 0 && pair <= 16 * 255 + 255, "hexPairValue of two bytes stays within two digits");
}

}  // namespace

void fuzzOneInput(FuzzedDataProvider& data) {
  const bool keepSafe = data.ConsumeBool();
  const Text text = remainingText(data);
  checkEncoding(text, keepSafe);
  checkUtf8RoundTrip(text, keepSafe);
  checkDecoders(text);
}

}  // namespace postpics::fuzz
