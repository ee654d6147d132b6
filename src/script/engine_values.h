#pragma once
// Internal to the script library: GBK Text into the engine and values back out of it. The engine
// keeps strings as CESU-8, so the way between the two always goes through UTF-16.

#include <duktape.h>

#include "text/text_types.h"

namespace postpics::duktape {

// Restores the value stack to its height at construction, dropping whatever a call left on it.
// Does nothing for a null context (an engine that could not be created).
class StackRestorer {
 public:
  explicit StackRestorer(duk_context* context)
      : context_(context), height_(context != nullptr ? duk_get_top(context) : 0) {}
  ~StackRestorer() {
    if (context_ != nullptr) duk_set_top(context_, height_);
  }
  StackRestorer(const StackRestorer&) = delete;
  StackRestorer& operator=(const StackRestorer&) = delete;

 private:
  duk_context* context_;
  duk_idx_t height_;
};

// The GBK Text as an engine string on top of the stack.
void pushText(duk_context* context, const Text& gbk);

// The value at index as GBK Text: empty for undefined and null, a whole number without fraction or
// exponent, anything else through the script's own string conversion; characters GBK lacks are "?".
// The value at index may be replaced by its string.
Text textAt(duk_context* context, duk_idx_t index);

// A buffer's bytes; any other value as the bytes of its Text.
Bytes bytesAt(duk_context* context, duk_idx_t index);

// A number truncated toward zero; 0 for every other value.
int wholeNumberAt(duk_context* context, duk_idx_t index);

}  // namespace postpics::duktape
