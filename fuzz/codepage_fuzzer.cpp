// Every code page conversion on fuzzed bytes: none fails, Text results hold no NUL, UTF-16
// results are whole units, ASCII passes unchanged, and what one conversion writes the next reads
// back.

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "fuzz_support.h"
#include "text/codepage.h"

namespace postpics::fuzz {
namespace {

constexpr int kCodePages[] = {kCodePageAnsi, kCodePageGbk, kCodePageUtf8, kCodePageCesu8};

bool isAscii(const Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void checkUtf16(const Bytes& utf16, bool endsWithZeroUnit) {
  require(utf16.size() % 2 == 0, "UTF-16 results are whole units");
  if (!endsWithZeroUnit || utf16.empty()) return;
  // Text holds no NUL, so its only zero unit is the terminating one.
  const std::size_t units = utf16.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const bool zero = utf16[2 * i] == '\0' && utf16[2 * i + 1] == '\0';
    require(zero == (i == units - 1), "multiByteToUtf16 ends with its one zero unit");
  }
}

void checkFromUtf8(const Bytes& utf8) {
  const Text gbk = utf8ToGbk(utf8);
  requireText(gbk, "utf8ToGbk result holds no NUL");
  const Text truncated = utf8ToGbkTruncating(utf8);
  requireText(truncated, "utf8ToGbkTruncating result holds no NUL");
  // It stops where a character is missing instead of writing the "?" in its place.
  if (utf8.find('?') == Bytes::npos) {
    require(truncated.find('?') == Text::npos, "utf8ToGbkTruncating substitutes nothing");
  }
  const Text text = asText(utf8);
  requireText(utf8TextToGbk(text), "utf8TextToGbk result holds no NUL");
  checkUtf16(utf8ToUtf16(utf8), false);

  if (isAscii(utf8)) {
    require(gbk == text && truncated == text && utf8TextToGbk(text) == text, "ASCII passes unchanged");
  }
  // GBK that a conversion wrote goes to UTF-8 and back unchanged.
  const Text utf8Again = gbkToUtf8(gbk);
  require(utf8TextToGbk(utf8Again) == gbk, "gbkToUtf8 of converted GBK reads back");
  require(utf16ToMultiByte(utf8ToUtf16(utf8Again), kCodePageUtf8) == utf8Again, "gbkToUtf8 writes valid UTF-8");
}

void checkFromGbk(const Text& gbk) {
  const Text utf8 = gbkToUtf8(gbk);
  requireText(utf8, "gbkToUtf8 result holds no NUL");
  require(utf16ToMultiByte(utf8ToUtf16(utf8), kCodePageUtf8) == utf8, "gbkToUtf8 writes valid UTF-8");
  if (isAscii(gbk)) require(utf8 == gbk, "ASCII passes unchanged");
}

void checkCodePages(const Text& text, const Bytes& utf16, int codePage) {
  const Bytes units = multiByteToUtf16(text, codePage);
  checkUtf16(units, true);
  requireText(utf16ToMultiByte(utf16, codePage), "utf16ToMultiByte result holds no NUL");
  requireText(utf16ToGbk(utf16), "utf16ToGbk result holds no NUL");
  const bool known = std::find(std::begin(kCodePages), std::end(kCodePages), codePage) != std::end(kCodePages);
  if (known && isAscii(text)) {
    require(utf16ToMultiByte(units, codePage) == text, "ASCII goes through UTF-16 and back unchanged");
  }
}

}  // namespace

void fuzzOneInput(FuzzedDataProvider& data) {
  // Mostly a code page the program knows, sometimes one it does not (which gives empty results).
  const int codePage = data.ConsumeBool() ? data.PickValueInArray(kCodePages) : data.ConsumeIntegral<int>();
  const Bytes input = data.ConsumeRemainingBytesAsString();
  checkFromUtf8(input);
  checkFromGbk(asText(input));
  checkCodePages(asText(input), input, codePage);
}

}  // namespace postpics::fuzz
