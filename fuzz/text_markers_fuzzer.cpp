// textBetween and allTextBetween on fuzzed pages and markers: every text they cut lies in the page
// between its two markers, and the right marker is the first one after the left.

#include <cstddef>

#include "fuzz_support.h"
#include "gbk_walk.h"
#include "text/markers.h"
#include "text/rewrite.h"
#include "text/search.h"

namespace postpics::fuzz {
namespace {

// "#引号" stands for a double quote in the markers of textBetween.
Text withQuotes(const Text& marker) {
  return replaceText(marker, "#\xD2\xFD\xBA\xC5", "\"", 1, kAllOccurrences, true);
}

Text foldedCase(const Text& text) {
  Text folded(text);
  for (char& c : folded) c = foldCase(c);
  return folded;
}

// Whether the page holds pattern at some byte position, letter case folded when asked.
bool holds(const Text& page, const Text& pattern, bool ignoreCase) {
  if (!ignoreCase) return page.find(pattern) != Text::npos;
  return foldedCase(page).find(foldedCase(pattern)) != Text::npos;
}

void checkTextBetween(const Text& page, const Text& left, const Text& right, int start, bool caseSensitive) {
  const Text between = textBetween(page, left, right, start, caseSensitive);
  if (between.empty()) return;
  const Text leftMarker = withQuotes(left);
  const Text rightMarker = withQuotes(right);
  require(holds(page, leftMarker + between + rightMarker, !caseSensitive),
          "textBetween cuts a text that stands between its markers");
  // The walk for the right marker starts where the text starts, so any right marker wholly
  // inside the text would have been found first.
  require(findText(between, rightMarker, 1, !caseSensitive) == -1,
          "textBetween stops at the first right marker");
}

void checkAllTextBetween(const Text& page, const Text& left, const Text& right) {
  TextArray all;
  const Text first = allTextBetween(page, left, right, all, true);
  std::size_t cut = 0;
  for (const Text& item : all) {
    // A second left marker that overlaps the right one gives an empty text, not a cut.
    require(item.empty() || holds(page, left + item + right, false),
            "allTextBetween cuts texts that stand between the markers");
    cut += item.size();
  }
  require(cut <= page.size(), "allTextBetween cuts texts that do not overlap");
  require(first == (all.empty() ? Text() : all.front()), "allTextBetween returns its first text");

  TextArray one{"left over"};
  require(allTextBetween(page, left, right, one, false) == first, "stopping after one text gives the same first");
  require(one.size() <= 1 && one.size() == (all.empty() ? 0U : 1U), "without all, allTextBetween keeps one text");
  require(allTextBetween(page, left, right) == first, "the short form gives the same first text");
}

}  // namespace

void fuzzOneInput(FuzzedDataProvider& data) {
  const Text left = consumeText(data);
  const Text right = consumeText(data);
  const bool caseSensitive = data.ConsumeBool();
  const Text page = consumeText(data);
  const int start = consumePosition(data, page.size());
  checkTextBetween(page, left, right, start, caseSensitive);
  checkAllTextBetween(page, left, right);
}

}  // namespace postpics::fuzz
