/*
 * Thin wrappers that give byte strings int lengths and 1-based positions. replaceBytes hands its
 * work to the GBK matcher with case folding and character stepping both off, so a match may begin
 * at any byte.
 */
#include "text/bytes_ops.h"

#include "text/gbk_chars.h"

namespace postpics {

int bytesLength(const Bytes& b) {
  return static_cast<int>(b.size());
}

Bytes toBytes(const Text& t) {
  return Bytes(t);
}

Bytes blankBytes(int n) {
  return n <= 0 ? Bytes() : Bytes(static_cast<std::size_t>(n), '\0');
}

Bytes leftBytes(const Bytes& b, int n) {
  // A count past the end keeps every byte, as substr clamps it.
  if (n < 0) return Bytes();
  return b.substr(0, static_cast<std::size_t>(n));
}

Bytes replaceBytes(const Bytes& b, const Bytes& find, const Bytes& replacement, int start, int count) {
  return gbk::replaceMatches(b, find, replacement, start, count, false, false);
}

Bytes concatBytes(std::initializer_list<std::string_view> parts) {
  Bytes result;
  for (std::string_view part : parts) result.append(part);
  return result;
}

}  // namespace postpics
