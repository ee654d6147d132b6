#pragma once
// Conversions between UTF-8, UTF-16 (Bytes, low byte first) and GBK (code page 936).
// No conversion fails: invalid input is replaced, characters GBK lacks become "?".

#include "text/text_types.h"

namespace postpics {

inline constexpr int kCodePageAnsi = 0;  // the ANSI code page, which is GBK here
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageUtf8 = 65001;
// The script engine's own encoding: UTF-8 except that a character beyond U+FFFF is written as its
// two surrogates, three bytes each. No Windows code page has a number for it; this one is ours.
inline constexpr int kCodePageCesu8 = -8;

Text utf8ToGbk(const Bytes& utf8);
// Ends right before the first character GBK lacks.
Text utf8ToGbkTruncating(const Bytes& utf8);
Text utf8TextToGbk(const Text& utf8);
Text gbkToUtf8(const Text& gbk);

Bytes utf8ToUtf16(const Bytes& utf8);
// Composes a base letter and a combining mark where GBK has the precomposed character.
Text utf16ToGbk(const Bytes& utf16);
// The units of text followed by one zero unit.
Bytes multiByteToUtf16(const Text& text, int codePage = kCodePageUtf8);
Text utf16ToMultiByte(const Bytes& utf16, int codePage = kCodePageAnsi);

}  // namespace postpics
