#pragma once
// The inputs of the text benchmarks, made deterministically so every run measures the same bytes.

#include <cstddef>
#include <string>

#include "text/text_types.h"

namespace postpics::bench {

// The marker the searches look for; it occurs once, in the last kilobyte of gbkPage().
inline constexpr char kForumNameMarker[] = "\"forum_name\":\"";
// What follows the marker up to the closing quote.
inline constexpr char kForumNameValue[] = "\\u6444\\u5f71";

// size bytes of a forum page in GBK: HTML in ASCII alternating with runs of double-byte
// characters, some of whose trail bytes are ASCII letters, so a byte search meets false starts
// inside characters. The marker and its value close the page.
Text gbkPage(std::size_t size);

// About size bytes of the same kind of page in UTF-8, as the forum sends it.
Bytes utf8Page(std::size_t size);

// An album answer of about size bytes as the forum's percent-encoded variant sends it: every
// byte of a UTF-8 JSON text as %XX.
Text percentEncodedAlbumAnswer(std::size_t size);

// A forum name of characters characters, written as the page's script writes it: \uXXXX each.
Text escapedForumName(int characters);

}  // namespace postpics::bench
