/*
 * Reads values out of header text. headerValue takes whatever follows the first colon of a single
 * line. fieldValue walks a block of lines joined by CR LF, compares each name to the one asked for
 * while ignoring case, and returns the first match with blanks and tabs trimmed.
 */
#include "web/header_lines.h"

#include <algorithm>
#include <cctype>

#include "text/cuts.h"
#include "text/rewrite.h"
#include "text/search.h"

namespace postpics {
namespace {

constexpr char kBlanks[] = " \t";

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view trimmedBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // When a non-blank exists, the last non-blank cannot be npos. So " a b\t" gives first 1 and last
  // 3, and substr(1, 3) is "a b".
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

Text headerValue(const Text& line) {
  const int colon = findText(line, ":");
  if (colon == -1) return Text();
  return trimText(midText(line, colon + 1, textLength(line)));
}

std::optional<Text> fieldValue(std::string_view block, std::string_view name) {
  while (!block.empty()) {
    const std::size_t end = block.find(kCrLf);
    const std::string_view line = block.substr(0, end);
    const std::size_t colon = line.find(':');
    // A line with no colon, such as the status line, never matches and is skipped.
    if (colon != std::string_view::npos && sameIgnoringCase(trimmedBlanks(line.substr(0, colon)), name)) {
      return Text(trimmedBlanks(line.substr(colon + 1)));
    }
    // A last line with no CR LF consumes the rest of the block, which ends the loop.
    block.remove_prefix(end == std::string_view::npos ? block.size() : end + std::string_view(kCrLf).size());
  }
  return std::nullopt;
}

}  // namespace postpics
