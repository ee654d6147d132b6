#pragma once
// Internal to the text library: walking GBK Text character by character.
// A byte of 0x80 or more leads a double-byte character and takes the byte after it along.

#include <cstddef>
#include <string_view>

namespace postpics::gbk {

inline constexpr std::size_t kNotFound = std::string_view::npos;

inline bool isLeadByte(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

// The start of the character after the one at pos (may lie past the end for a lone lead byte).
inline std::size_t nextChar(std::string_view s, std::size_t pos) {
  return pos + (isLeadByte(s[pos]) ? 2 : 1);
}

inline char foldAsciiCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char upperAsciiCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// First place at or after from where needle matches, trying only the character starts of a
// walk that begins at from (or every byte when stepByChars is false). kNotFound when none.
std::size_t findFrom(std::string_view haystack, std::string_view needle, std::size_t from, bool ignoreCase,
                     bool stepByChars = true);

// haystack with the matches of find replaced, left to right without overlap, scanning from the
// 1-based start (below 1 counts as 1); count < 0 replaces all. Nothing to do gives haystack unchanged.
std::string replaceMatches(std::string_view haystack, std::string_view find, std::string_view replacement,
                           int start, int count, bool ignoreCase, bool stepByChars);

}  // namespace postpics::gbk
