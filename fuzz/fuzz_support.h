#pragma once
// What every fuzz target shares: stopping loudly on a broken invariant, and drawing the
// arguments of an operation out of the fuzzer's bytes.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>

#include "text/text_types.h"

namespace postpics::fuzz {

// The body of each target: runs one input through its operations. fuzz_entry.cpp hands it
// libFuzzer's bytes.
void fuzzOneInput(FuzzedDataProvider& data);

// A broken invariant is a finding like a crash: say which one, then stop with a trap that
// libFuzzer records together with the input.
inline void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  __builtin_trap();
}

inline void requireText(const Text& result, const char* invariant) {
  // Text ends at its first NUL; a result that holds one would lose its tail at the next step.
  require(result.find('\0') == Text::npos, invariant);
}

// A Text argument. Text never holds a NUL, so the bytes end at the first one as the program's
// own Text values do.
inline Text consumeText(FuzzedDataProvider& data) {
  return asText(data.ConsumeRandomLengthString());
}

inline Text remainingText(FuzzedDataProvider& data) {
  return asText(data.ConsumeRemainingBytesAsString());
}

// A position or count: mostly around a text of the given length, where the edge cases lie,
// sometimes anything an int holds.
inline int consumePosition(FuzzedDataProvider& data, std::size_t textLength) {
  if (data.ConsumeBool()) return data.ConsumeIntegral<int>();
  return data.ConsumeIntegralInRange<int>(-2, static_cast<int>(textLength) + 2);
}

}  // namespace postpics::fuzz
