// The Text primitives with fuzzed arguments. The searches and replaceText are held against a
// plain character walk; cuts, trims, splits and numbers against what their results must satisfy.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "fuzz_support.h"
#include "gbk_walk.h"
#include "text/cuts.h"
#include "text/numbers.h"
#include "text/rewrite.h"
#include "text/search.h"

namespace postpics::fuzz {
namespace {

// Turns a 1-based start into a 0-based byte index, with anything below 1 taken as 1: start 0 or 1
// gives 0, start 5 gives 4.
std::size_t startIndex(int start) {
  return static_cast<std::size_t>(std::max(start, 1) - 1);
}

// Only bytes where a character begins are tried, so a needle that would match from the trail byte
// of a two-byte character is skipped. For haystack "\xB0" "AA" and needle "A", the starts are 0
// and 2, byte 1 is never tried, and the result is 3.
int modelFind(const Text& haystack, const Text& needle, int start, bool ignoreCase) {
  const std::size_t from = startIndex(start);
  if (from >= haystack.size()) return -1;
  // An empty needle gives 1, not start, whenever start lies inside the haystack; a start past the
  // end gives -1 first.
  if (needle.empty()) return 1;
  for (const std::size_t pos : characterStarts(haystack, from)) {
    if (matchesAt(haystack, pos, needle, ignoreCase)) return static_cast<int>(pos) + 1;
  }
  return -1;
}

// Searches only the bytes before start: start 4 on "abab" keeps "aba". A match must lie wholly
// inside that stretch, since matchesAt runs on the cut copy. So needle "ab" gives 1, as "ab" at
// byte 2 would run past the stretch.
int modelFindReverse(const Text& haystack, const Text& needle, int start, bool ignoreCase) {
  std::size_t searched = haystack.size();
  // A start of 1 or less leaves nothing to search, and a start past the end searches the whole
  // haystack.
  if (start != kWholeText) searched = start <= 1 ? 0 : std::min(haystack.size(), static_cast<std::size_t>(start) - 1);
  const Text stretch = haystack.substr(0, searched);
  int last = -1;
  // Unlike modelFind, an empty needle is never found here.
  if (needle.empty()) return last;
  for (const std::size_t pos : characterStarts(stretch, 0)) {
    if (matchesAt(stretch, pos, needle, ignoreCase)) last = static_cast<int>(pos) + 1;
  }
  return last;
}

// Bytes before from are copied unchanged. From there the text is walked one character at a time. A
// match at a character start is replaced and skipped by the whole length of find, and the walk
// picks up again right after it. A negative count replaces every match, and a count of 0 returns
// the text as it is.
Text modelReplace(const Text& t, const Text& find, const Text& replacement, int start, int count, bool ignoreCase) {
  const std::size_t from = startIndex(start);
  if (t.empty() || find.empty() || from >= t.size() || count == 0) return t;
  Text result = t.substr(0, from);
  int done = 0;
  std::size_t pos = from;
  while (pos < t.size()) {
    if ((count < 0 || done < count) && matchesAt(t, pos, find, ignoreCase)) {
      result += replacement;
      pos += find.size();
      ++done;
      continue;
    }
    // The min keeps a lead byte at the very end from reading past the text: it is copied as one
    // byte.
    const std::size_t next = std::min(t.size(), pos + (isLeadByte(t[pos]) ? 2 : 1));
    result.append(t, pos, next - pos);
    pos = next;
  }
  return result;
}

void checkSearches(const Text& haystack, const Text& needle, int start, bool ignoreCase) {
  // The same arguments go to the library and to the model, so every start, needle and case choice
  // is compared exactly.
  require(findText(haystack, needle, start, ignoreCase) == modelFind(haystack, needle, start, ignoreCase),
          "findText finds the first match at a character start at or after start");
  require(findTextReverse(haystack, needle, start, ignoreCase) ==
              modelFindReverse(haystack, needle, start, ignoreCase),
          "findTextReverse finds the last match at a character start inside the searched stretch");
  // Also checked with kWholeText, which a fuzzed position may never hit, since the model treats it
  // as a search of the whole haystack.
  require(findTextReverse(haystack, needle, kWholeText, ignoreCase) ==
              modelFindReverse(haystack, needle, kWholeText, ignoreCase),
          "findTextReverse over the whole text finds the last match");
}

void checkReplace(const Text& t, const Text& find, const Text& replacement, int start, int count, bool caseSensitive) {
  const Text replaced = replaceText(t, find, replacement, start, count, caseSensitive);
  // replaceText takes caseSensitive while the model takes ignoreCase, hence the negation.
  require(replaced == modelReplace(t, find, replacement, start, count, !caseSensitive),
          "replaceText replaces the matches at character starts, left to right, at most count");
  // Even for an empty find or a count of 0, a case-sensitive replacement of find by itself must
  // return t byte for byte.
  require(replaceText(t, find, find, start, count, true) == t, "replacing a text by itself changes nothing");
}

void checkSplit(const Text& t, const Text& delimiter, int max) {
  const TextArray pieces = splitText(t, delimiter, max);
  if (t.empty() || max < 0) {
    require(pieces.empty(), "splitText of empty text or with a negative maximum gives nothing");
    return;
  }
  // The whole text comes back even for a maximum of 0: that rule is checked before any cutting.
  if (delimiter.empty()) {
    require(pieces.size() == 1 && pieces.front() == t, "splitText without a delimiter gives the whole text");
    return;
  }
  // With a delimiter and a non-negative maximum, the piece count is bounded by max.
  require(pieces.size() <= static_cast<std::size_t>(max), "splitText gives at most max pieces");
  Text joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    require(pieces[i].find(delimiter) == Text::npos, "no piece of splitText holds the delimiter");
    if (i > 0) joined += delimiter;
    joined += pieces[i];
  }
  // A limited split may stop before the end of the text, so the join-back is checked only when the
  // split is unlimited.
  if (max != kUnlimited) return;
  // Joined again, the pieces give the text back, short of one delimiter at its very end.
  require(joined == t || joined + delimiter == t, "splitText pieces join back into the text");
}

// Space here means the ASCII space or the full-width A1 A1. For example, "\xA1\xA1" "ab " must
// trim to "ab". Only the first and last character of the trimmed text are looked at, found by the
// same character walk the library uses.
void checkSpaces(const Text& t) {
  const Text trimmed = trimText(t);
  require(t.find(trimmed) != Text::npos, "trimText gives a part of the text");
  const std::vector<std::size_t> starts = characterStarts(trimmed, 0);
  if (!starts.empty()) {
    require(spaceWidthAt(trimmed, starts.front()) == 0, "trimText leaves no leading space");
    require(spaceWidthAt(trimmed, starts.back()) == 0, "trimText leaves no trailing space");
  }
  require(trimText(trimmed) == trimmed, "trimText of a trimmed text changes nothing");

  const Text spaceless = removeSpaces(t);
  for (const std::size_t pos : characterStarts(spaceless, 0)) {
    require(spaceWidthAt(spaceless, pos) == 0, "removeSpaces leaves no space character");
  }
  // Trimming only takes spaces off the ends, so removing spaces afterwards must give the same text
  // as removing them from the original.
  require(removeSpaces(trimmed) == spaceless, "trimming first removes no more than removeSpaces does");
}

void checkCuts(const Text& t, int position, int n) {
  // A zero or negative n asks for no bytes. On "abcdef", n 4 gives left "abcd" and right "cdef"; n
  // 9 gives the whole text both ways.
  const std::size_t wanted = n <= 0 ? 0 : static_cast<std::size_t>(n);
  const Text left = leftText(t, n);
  require(left.size() == std::min(wanted, t.size()) && t.compare(0, left.size(), left) == 0,
          "leftText gives the first min(n, length) bytes");
  const Text right = rightText(t, n);
  require(right.size() == std::min(wanted, t.size()) && t.compare(t.size() - right.size(), right.size(), right) == 0,
          "rightText gives the last min(n, length) bytes");

  const Text mid = midText(t, position, n);
  // position is checked against 1 before the cast, so the unsigned subtraction cannot wrap.
  if (position < 1 || n <= 0 || static_cast<std::size_t>(position) - 1 >= t.size()) {
    require(mid.empty(), "midText outside the text or for no bytes is empty");
    return;
  }
  const std::size_t from = static_cast<std::size_t>(position) - 1;
  // On "abcdef", position 5 and n 4 give from 4 and min(4, 2) = 2 bytes: "ef".
  require(mid.size() == std::min(wanted, t.size() - from) && t.compare(from, mid.size(), mid) == 0,
          "midText gives at most n bytes from the position, fewer only at the end");
}

void checkNumbers(const Text& tail, int n, double x) {
  require(toInt(toText(n)) == n, "toInt reads toText back");
  // The appended "x" ends the digits, so whatever tail follows cannot change the number read.
  require(toInt(" \t" + toText(n) + "x" + tail) == n, "toInt skips leading blanks and stops at the first non-digit");
  const int fromText = toInt(tail);
  require(toInt(toText(fromText)) == fromText, "any toInt result survives toText and back");
  // Casting a double outside int's range to int is undefined, so only finite values strictly
  // inside the range are compared.
  if (std::isfinite(x) && x > INT_MIN && x < INT_MAX) {
    require(toInt(x) == static_cast<int>(std::trunc(x)), "toInt of a real truncates toward zero");
  }
}

}  // namespace

// Every input is drawn in this fixed order. The one text is the haystack, the split text, the
// trimmed text and the number's tail. The needle doubles as the replaced text and the delimiter.
// start and length are both bounded by the text's size.
void fuzzOneInput(FuzzedDataProvider& data) {
  const Text text = consumeText(data);
  const Text needle = consumeText(data);
  const Text replacement = consumeText(data);
  const int start = consumePosition(data, text.size());
  const int length = consumePosition(data, text.size());
  const int count = data.ConsumeBool() ? kAllOccurrences : data.ConsumeIntegralInRange<int>(-1, 8);
  const int max = data.ConsumeBool() ? kUnlimited : data.ConsumeIntegralInRange<int>(-1, 8);
  // flag is ignoreCase for the searches but caseSensitive for replaceText, so both readings get
  // fuzzed.
  const bool flag = data.ConsumeBool();
  const int number = data.ConsumeIntegral<int>();
  const double real = data.ConsumeFloatingPoint<double>();

  checkSearches(text, needle, start, flag);
  checkReplace(text, needle, replacement, start, count, flag);
  checkSplit(text, needle, max);
  checkSpaces(text);
  checkCuts(text, start, length);
  checkNumbers(text, number, real);
}

}  // namespace postpics::fuzz
