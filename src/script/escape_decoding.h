#pragma once
// Decoding the \u escapes of names embedded in a page (\u5c0f) into GBK Text.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "text/text_types.h"
#include "text/while_waiting_period.h"

namespace postpics {

// Runs the text through the script's unescape and falls back on manualUnescape when the script
// yields nothing. pendingEvents runs once per byte position of the manual decoding; for a text
// longer than kLargestTextDecodedInPlace it also runs every kWhileWaitingPeriod while the script
// and the rewriting work on the text aside, so a long text never holds the caller up for longer.
Text unescapeText(const Text& text, const std::function<void()>& pendingEvents = {});

// The script takes a few milliseconds for this much and about 80 ms a megabyte beyond; a forum
// name cut from a page may run to many megabytes.
inline constexpr std::size_t kLargestTextDecodedInPlace = 64 * 1024;

// Keeps only what the %uXXXX and %XX escapes stand for (and "%" for one it cannot read); every
// other byte adds nothing. pendingEvents runs once per byte position.
Text manualUnescape(const Text& text, const std::function<void()>& pendingEvents = {});

// Upper-cased digits read base 16; a byte that is no digit counts -2 (G1 gives -31).
std::int64_t hexToInt(const Text& digits);

}  // namespace postpics
