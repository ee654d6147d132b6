#pragma once
// Building and rewriting Text. A space is the ASCII space or the GBK full-width space A1 A1.

#include <climits>
#include <initializer_list>

#include "text/text_types.h"

namespace postpics {

Text concatText(std::initializer_list<std::string_view> parts);
Text trimText(const Text& t);
Text removeSpaces(const Text& t);
Text toUpper(const Text& t);
Text toLower(const Text& t);

inline constexpr int kAllOccurrences = -1;
Text replaceText(const Text& t, const Text& find, const Text& replacement = Text(), int start = 1,
                 int count = kAllOccurrences, bool caseSensitive = false);

inline constexpr int kUnlimited = INT_MAX;
TextArray splitText(const Text& t, const Text& delimiter = ",", int max = kUnlimited);

Text repeatText(int count, const Text& t);
Text blankText(int n);
Text charText(int code);
int charCode(const Text& t, int position = 1);

}  // namespace postpics
