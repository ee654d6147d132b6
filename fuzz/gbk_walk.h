#pragma once
// Slow, obvious models of how the program walks GBK Text, for the targets to hold the fast
// library code against: a byte of 0x80 or more leads a character and takes the next byte along.

#include <cstddef>
#include <vector>

#include "text/text_types.h"

namespace postpics::fuzz {

inline bool isLeadByte(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

inline char foldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether needle lies wholly inside text at byte pos, letter case folded when asked.
inline bool matchesAt(const Text& text, std::size_t pos, const Text& needle, bool ignoreCase) {
  if (pos > text.size() || text.size() - pos < needle.size()) return false;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    const char a = text[pos + i];
    const char b = needle[i];
    if (ignoreCase ? foldCase(a) != foldCase(b) : a != b) return false;
  }
  return true;
}

// The byte positions where the characters of a walk from `from` begin.
inline std::vector<std::size_t> characterStarts(const Text& text, std::size_t from) {
  std::vector<std::size_t> starts;
  for (std::size_t pos = from; pos < text.size(); pos += isLeadByte(text[pos]) ? 2 : 1) starts.push_back(pos);
  return starts;
}

// The space characters of the program: the ASCII space and the full-width space A1 A1.
inline std::size_t spaceWidthAt(const Text& text, std::size_t pos) {
  if (text[pos] == ' ') return 1;
  if (matchesAt(text, pos, "\xA1\xA1", false)) return 2;
  return 0;
}

}  // namespace postpics::fuzz
