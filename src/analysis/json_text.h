#pragma once
// Every value the listing reads out of an album answer becomes Text by one rule, whatever kind
// of node the forum sent.

#include "text/text_types.h"

struct json_object;

namespace postpics {

// string: its bytes up to the first NUL; integer within 32 bits: decimal; other numbers: "%.13g";
// true / false: 真 / 假; absent (nullptr) or JSON null: "0"; object or array: empty.
Text jsonText(const json_object* node);

}  // namespace postpics
