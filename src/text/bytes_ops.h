/*
 * Lengths and counts here are int. replaceBytes, left at its defaults, scans from position 1 and
 * puts empty Bytes where each match was.
 */
#pragma once
// Operations on counted Bytes (NULs allowed).

#include <initializer_list>

#include "text/rewrite.h"
#include "text/text_types.h"

namespace postpics {

int bytesLength(const Bytes& b);
Bytes toBytes(const Text& t);
Bytes blankBytes(int n);
Bytes leftBytes(const Bytes& b, int n);
Bytes replaceBytes(const Bytes& b, const Bytes& find, const Bytes& replacement = Bytes(), int start = 1,
                   int count = kAllOccurrences);
Bytes concatBytes(std::initializer_list<std::string_view> parts);

}  // namespace postpics
