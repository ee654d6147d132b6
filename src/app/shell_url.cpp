/*
 * Percent-encodes an address byte by byte, keeps every other byte as it stands, and hands the
 * result to QUrl as already encoded.
 */
#include "app/shell_url.h"

#include <QByteArray>

namespace postpics {

QUrl shellUrl(const Text& address) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  QByteArray encoded;
  encoded.reserve(static_cast<qsizetype>(address.size()) * 3);
  for (const char byte : address) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x80 || value == ' ') {
      // High nibble first, then the low one: byte 0xC4 becomes %C4.
      encoded.append('%').append(kHexDigits[value >> 4]).append(kHexDigits[value & 0x0F]);
    } else {
      encoded.append(byte);
    }
  }
  return QUrl::fromEncoded(encoded);
}

}  // namespace postpics
