// libFuzzer's entry point, shared by every target.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  postpics::fuzz::fuzzOneInput(data);
  return 0;
}
