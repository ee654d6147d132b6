#pragma once
// Cutting values out of pages, headers and URLs as the text between two markers.

#include "text/text_types.h"

namespace postpics {

// First text between left and right. "#引号" in a marker stands for a double quote.
// Matching ignores ASCII letter case unless caseSensitive is set.
Text textBetween(const Text& text, const Text& left, const Text& right, int start = 1, bool caseSensitive = false);

// Texts between left and right (case-sensitive, from position 1) into items; returns the first.
// With two left markers before one right marker, the text starts after the nearer one.
Text allTextBetween(const Text& text, const Text& left, const Text& right, TextArray& items, bool all = false);
Text allTextBetween(const Text& text, const Text& left, const Text& right);

}  // namespace postpics
