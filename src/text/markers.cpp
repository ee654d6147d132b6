#include "text/markers.h"

#include "text/cuts.h"
#include "text/rewrite.h"
#include "text/search.h"

namespace postpics {
namespace {

// "#引号": lets a marker name a double quote without escaping it.
constexpr char kQuotePlaceholder[] = "#\xD2\xFD\xBA\xC5";

Text withQuotes(const Text& marker) {
  return replaceText(marker, kQuotePlaceholder, "\"", 1, kAllOccurrences, true);
}

}  // namespace

Text textBetween(const Text& text, const Text& left, const Text& right, int start, bool caseSensitive) {
  const Text leftMarker = withQuotes(left);
  const Text rightMarker = withQuotes(right);
  const int leftPos = findText(text, leftMarker, start, !caseSensitive);
  if (leftPos == -1) return Text();
  const int contentPos = leftPos + textLength(leftMarker);
  const int rightPos = findText(text, rightMarker, contentPos, !caseSensitive);
  if (rightPos == -1) return Text();
  return midText(text, contentPos, rightPos - contentPos);
}

Text allTextBetween(const Text& text, const Text& left, const Text& right, TextArray& items, bool all) {
  TextArray().swap(items);
  const int leftLength = textLength(left);
  const int rightLength = textLength(right);
  int leftPos = findText(text, left);
  int rightPos = 0;
  while (leftPos != -1 && leftPos > rightPos) {
    rightPos = findText(text, right, leftPos + leftLength);
    if (rightPos <= leftPos) break;
    // A second left marker before the right one (a key that occurs twice) moves the start to it;
    // only this next one is looked at.
    const int nearerLeft = findText(text, left, leftPos + leftLength);
    if (nearerLeft > leftPos && nearerLeft < rightPos) leftPos = nearerLeft;
    const int contentPos = leftPos + leftLength;
    items.push_back(midText(text, contentPos, rightPos - contentPos));
    if (!all) break;
    leftPos = findText(text, left, rightPos + rightLength);
  }
  return items.empty() ? Text() : items.front();
}

Text allTextBetween(const Text& text, const Text& left, const Text& right) {
  TextArray items;
  return allTextBetween(text, left, right, items);
}

}  // namespace postpics
