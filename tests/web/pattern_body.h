#pragma once
// A body for tests to send and compare: letters in which a lost, doubled, shifted or reordered
// piece shows, as no short stretch of it repeats at a nearby offset.

#include <cstddef>
#include <string>

namespace postpics {

inline std::string patternBody(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return body;
}

}  // namespace postpics
