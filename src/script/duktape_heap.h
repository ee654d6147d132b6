#pragma once
// Internal to the script library: owning a Duktape heap. Kept free of duktape.h so that the
// engine's own header does not drag the engine's API into every user.

#include <memory>

struct duk_hthread;  // what duktape.h calls duk_context

namespace postpics::duktape {

struct HeapDestroyer {
  void operator()(duk_hthread* heap) const;
};
using Heap = std::unique_ptr<duk_hthread, HeapDestroyer>;

// A fresh heap with the standard built-ins; null when it cannot be created.
Heap createHeap();

}  // namespace postpics::duktape
