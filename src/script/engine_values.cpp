/*
 * Moves values between GBK Text and the Duktape value stack, converting strings through UTF-16 in
 * both directions and writing whole numbers as integers.
 */
#include "script/engine_values.h"

#include <cmath>
#include <cstdint>

#include "text/codepage.h"
#include "text/numbers.h"

namespace postpics::duktape {
namespace {

// Below 2^63 a whole number still fits the 64-bit integer it is written from.
constexpr double kWholeNumberLimit = 9223372036854775808.0;

// Integral and inside the int64 range, so the cast in textAt is defined: 3.0 passes, while 3.5 and
// 1e19 do not.
bool isWholeNumber(double x) {
  return std::trunc(x) == x && std::fabs(x) < kWholeNumberLimit;
}

}  // namespace

void pushText(duk_context* context, const Text& gbk) {
  const Text engineText = utf16ToMultiByte(multiByteToUtf16(gbk, kCodePageGbk), kCodePageCesu8);
  duk_push_lstring(context, engineText.data(), engineText.size());
}

Text textAt(duk_context* context, duk_idx_t index) {
  if (duk_is_null_or_undefined(context, index)) return {};
  if (duk_is_number(context, index)) {
    const double number = duk_get_number(context, index);
    if (isWholeNumber(number)) return toText(static_cast<std::int64_t>(number));
  }
  duk_size_t length = 0;
  // The safe conversion turns the value into a string in place, which is why the value at index
  // may be replaced.
  const char* engineText = duk_safe_to_lstring(context, index, &length);
  return utf16ToMultiByte(multiByteToUtf16(Text(engineText, length), kCodePageCesu8), kCodePageGbk);
}

Bytes bytesAt(duk_context* context, duk_idx_t index) {
  if (!duk_is_buffer_data(context, index)) return textAt(context, index);
  duk_size_t size = 0;
  const auto* data = static_cast<const char*>(duk_get_buffer_data(context, index, &size));
  // A null data pointer, which a zero-size buffer may give, yields empty Bytes.
  return data != nullptr ? Bytes(data, size) : Bytes();
}

int wholeNumberAt(duk_context* context, duk_idx_t index) {
  return duk_is_number(context, index) ? toInt(duk_get_number(context, index)) : 0;
}

}  // namespace postpics::duktape
