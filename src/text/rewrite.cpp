#include "text/rewrite.h"

#include <algorithm>

#include "text/gbk_chars.h"

namespace postpics {
namespace {

constexpr char kFullWidthSpaceByte = '\xA1';  // the full-width space is this byte twice

// The byte length of the space character at pos, or 0 when that character is no space.
std::size_t spaceWidth(std::string_view t, std::size_t pos) {
  if (t[pos] == ' ') return 1;
  if (t[pos] == kFullWidthSpaceByte && pos + 1 < t.size() && t[pos + 1] == kFullWidthSpaceByte) return 2;
  return 0;
}

// The character at pos, cut short when a lone lead byte ends the Text.
std::string_view charAt(std::string_view t, std::size_t pos) {
  return t.substr(pos, gbk::nextChar(t, pos) - pos);
}

template <typename ChangeLetter>
Text changeAsciiLetters(const Text& t, ChangeLetter change) {
  Text result(t);
  // Single-byte characters only: a trail byte that looks like a letter belongs to its character.
  for (std::size_t pos = 0; pos < result.size(); pos = gbk::nextChar(result, pos)) {
    result[pos] = change(result[pos]);
  }
  return result;
}

}  // namespace

Text concatText(std::initializer_list<std::string_view> parts) {
  Text result;
  for (std::string_view part : parts) result.append(part);
  return result;
}

Text trimText(const Text& t) {
  std::size_t begin = 0;
  while (begin < t.size() && spaceWidth(t, begin) > 0) begin += spaceWidth(t, begin);
  // Walk forward to the end of the last character that is no space, so that a double-byte
  // character whose trail byte is A1 is never mistaken for half a full-width space.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < t.size(); pos = gbk::nextChar(t, pos)) {
    if (spaceWidth(t, pos) == 0) end = pos + charAt(t, pos).size();
  }
  return t.substr(begin, end - begin);
}

Text removeSpaces(const Text& t) {
  Text result;
  result.reserve(t.size());
  for (std::size_t pos = 0; pos < t.size(); pos = gbk::nextChar(t, pos)) {
    if (spaceWidth(t, pos) == 0) result.append(charAt(t, pos));
  }
  return result;
}

Text toUpper(const Text& t) {
  return changeAsciiLetters(t, gbk::upperAsciiCase);
}

Text toLower(const Text& t) {
  return changeAsciiLetters(t, gbk::foldAsciiCase);
}

Text replaceText(const Text& t, const Text& find, const Text& replacement, int start, int count,
                 bool caseSensitive) {
  return gbk::replaceMatches(t, find, replacement, start, count, !caseSensitive, true);
}

TextArray splitText(const Text& t, const Text& delimiter, int max) {
  TextArray pieces;
  if (t.empty() || max < 0) return pieces;
  if (delimiter.empty()) {
    pieces.push_back(t);
    return pieces;
  }
  std::size_t begin = 0;
  while (pieces.size() < static_cast<std::size_t>(max)) {
    const std::size_t cut = t.find(delimiter, begin);
    if (cut == Text::npos) {
      // The piece after the last delimiter counts only when it holds something.
      if (begin < t.size()) pieces.push_back(t.substr(begin));
      break;
    }
    pieces.push_back(t.substr(begin, cut - begin));
    begin = cut + delimiter.size();
  }
  return pieces;
}

Text repeatText(int count, const Text& t) {
  Text result;
  if (count <= 0 || t.empty()) return result;
  result.reserve(t.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) result.append(t);
  return result;
}

Text blankText(int n) {
  return n < 1 ? Text() : Text(static_cast<std::size_t>(n), ' ');
}

Text charText(int code) {
  const char byte = static_cast<char>(static_cast<unsigned char>(code & 0xFF));
  return byte == '\0' ? Text() : Text(1, byte);
}

int charCode(const Text& t, int position) {
  if (position < 1 || static_cast<std::size_t>(position) > t.size()) return 0;
  return static_cast<signed char>(t[static_cast<std::size_t>(position) - 1]);
}

}  // namespace postpics
