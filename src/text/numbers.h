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

}  // namespace postpics
