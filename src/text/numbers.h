#pragma once
// Numbers to and from Text.

#include <cstdint>

#include "text/text_types.h"

namespace postpics {

// Full-width digits and signs count as ASCII; leading blanks, one sign, digits up to the first non-digit.
int toInt(const Text& t);
int toInt(double x);

Text toText(int n);
Text toText(unsigned char n);
Text toText(std::int64_t n);
Text toText(double x);  // at most 13 significant digits ("%.13g")
Text toText(bool b);    // 真 / 假
// Text and Bytes: the bytes up to the first NUL (asText).

Text hexText(int n);  // "%X"

// An upper-case hexadecimal digit as 0 to 15. Any other byte (a small letter too: callers upper-case
// first) counts -2, the value both of our escape readers give a digit they cannot read.
inline constexpr int kNotAHexDigit = -2;
int hexDigitValue(char c);

}  // namespace postpics
