#include "text/codepage.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <unicode/ucnv.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

namespace postpics {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

enum class Charset : std::size_t {
  Utf8,
  Cesu8,
  Gbk,          // characters GBK lacks become "?"
  GbkStopping,  // conversion stops at the first character GBK lacks
  Count
};

const char* converterName(Charset charset) {
  switch (charset) {
    case Charset::Utf8:
      return "UTF-8";
    case Charset::Cesu8:
      return "CESU-8";
    default:
      // Microsoft's table (euro sign at 0x80); ICU warns that the alias is ambiguous, which is
      // only a warning.
      return "windows-936";
  }
}

ConverterHandle openConverter(Charset charset) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterHandle converter(ucnv_open(converterName(charset), &status));
  if (U_FAILURE(status)) return nullptr;
  if (charset == Charset::Utf8 || charset == Charset::Cesu8) return converter;
  ucnv_setSubstChars(converter.get(), "?", 1, &status);
  if (charset == Charset::GbkStopping) {
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

// One converter of each kind per thread, opened on first use and reset before each use:
// opening a converter costs far more than converting a whole page.
UConverter* converter(Charset charset) {
  thread_local std::array<ConverterHandle, static_cast<std::size_t>(Charset::Count)> cache;
  ConverterHandle& slot = cache[static_cast<std::size_t>(charset)];
  if (slot) {
    ucnv_reset(slot.get());
  } else {
    slot = openConverter(charset);
  }
  return slot.get();
}

// The converter for a code page number; null for a code page this program does not know.
UConverter* converterForCodePage(int codePage) {
  switch (codePage) {
    case kCodePageUtf8:
      return converter(Charset::Utf8);
    case kCodePageCesu8:
      return converter(Charset::Cesu8);
    case kCodePageGbk:
    case kCodePageAnsi:
      return converter(Charset::Gbk);
    default:
      return nullptr;
  }
}

// Everything up to the first failure (nothing fails with a substituting converter).
std::u16string decode(UConverter* from, std::string_view bytes) {
  if (from == nullptr || bytes.empty()) return {};
  // Every source byte gives at most one unit in the charsets used here.
  std::u16string units(bytes.size(), u'\0');
  const char* source = bytes.data();
  UChar* target = units.data();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_toUnicode(from, &target, target + units.size(), &source, source + bytes.size(), nullptr, true, &status);
  units.resize(static_cast<std::size_t>(target - units.data()));
  return units;
}

// Everything up to the first failure: with the stopping converter, up to the first character
// GBK lacks.
std::string encode(UConverter* to, std::u16string_view units) {
  if (to == nullptr || units.empty()) return {};
  std::string bytes(units.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(to)), '\0');
  const UChar* source = units.data();
  char* target = bytes.data();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_fromUnicode(to, &target, target + bytes.size(), &source, source + units.size(), nullptr, true, &status);
  bytes.resize(static_cast<std::size_t>(target - bytes.data()));
  return bytes;
}

// UTF-16 Bytes hold their units low byte first; an odd last byte is no unit.
std::u16string unitsOf(const Bytes& utf16) {
  std::u16string units(utf16.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto low = static_cast<unsigned char>(utf16[2 * i]);
    const auto high = static_cast<unsigned char>(utf16[2 * i + 1]);
    units[i] = static_cast<char16_t>(low | (high << 8));
  }
  return units;
}

Bytes bytesOf(std::u16string_view units) {
  Bytes utf16(units.size() * 2, '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    utf16[2 * i] = static_cast<char>(units[i] & 0xFF);
    utf16[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return utf16;
}

bool gbkHasCharacter(UChar32 character) {
  const UChar unit = static_cast<UChar>(character);
  char bytes[4];
  UErrorCode status = U_ZERO_ERROR;
  ucnv_fromUChars(converter(Charset::GbkStopping), bytes, sizeof bytes, &unit, 1, &status);
  return U_SUCCESS(status);
}

// A base letter followed by combining marks becomes the precomposed character where GBK has one
// (e + U+0301 -> é, which GBK holds), so such names do not come out as a letter and a "?".
std::u16string composedWhereGbkHasIt(std::u16string_view units) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* composer = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return std::u16string(units);
  std::u16string result;
  result.reserve(units.size());
  for (const char16_t unit : units) {
    if (!result.empty() && u_getCombiningClass(unit) != 0) {
      const UChar32 composed = unorm2_composePair(composer, result.back(), unit);
      if (composed >= 0 && U_IS_BMP(composed) && gbkHasCharacter(composed)) {
        result.back() = static_cast<char16_t>(composed);
        continue;
      }
    }
    result.push_back(unit);
  }
  return result;
}

}  // namespace

Text utf8ToGbk(const Bytes& utf8) {
  return utf16ToGbk(utf8ToUtf16(utf8));
}

Text utf8ToGbkTruncating(const Bytes& utf8) {
  const std::u16string units = decode(converter(Charset::Utf8), utf8);
  return asText(encode(converter(Charset::GbkStopping), units));
}

Text utf8TextToGbk(const Text& utf8) {
  return utf16ToMultiByte(multiByteToUtf16(utf8), kCodePageGbk);
}

Text gbkToUtf8(const Text& gbk) {
  return utf16ToMultiByte(multiByteToUtf16(gbk, kCodePageGbk), kCodePageUtf8);
}

Bytes utf8ToUtf16(const Bytes& utf8) {
  return bytesOf(decode(converter(Charset::Utf8), utf8));
}

Text utf16ToGbk(const Bytes& utf16) {
  const std::u16string units = composedWhereGbkHasIt(unitsOf(utf16));
  return asText(encode(converter(Charset::Gbk), units));
}

Bytes multiByteToUtf16(const Text& text, int codePage) {
  const Text bytes = asText(text);
  UConverter* from = converterForCodePage(codePage);
  if (bytes.empty() || from == nullptr) return {};
  std::u16string units = decode(from, bytes);
  units.push_back(u'\0');
  return bytesOf(units);
}

Text utf16ToMultiByte(const Bytes& utf16, int codePage) {
  const std::u16string units = unitsOf(utf16);
  const std::u16string_view beforeZero = std::u16string_view(units).substr(0, units.find(u'\0'));
  return asText(encode(converterForCodePage(codePage), beforeZero));
}

}  // namespace postpics
