#include "script/duktape_heap.h"

#include <cstdio>
#include <cstdlib>

#include <duktape.h>

#include "script/engine_creation_failure.h"

namespace postpics::duktape {
namespace {

// Duktape calls this only for an error outside every protected call, which our calls never leave
// room for; should it happen anyway, say so before stopping instead of dying silently.
void reportFatalError(void* /*userData*/, const char* message) {
  std::fprintf(stderr, "postpics: fatal script engine error: %s\n", message != nullptr ? message : "");
  std::fflush(stderr);
  std::abort();
}

}  // namespace

void HeapDestroyer::operator()(duk_hthread* heap) const {
  duk_destroy_heap(heap);
}

Heap createHeap() {
  if (engineCreationFailureRequested()) return nullptr;
  return Heap(duk_create_heap(nullptr, nullptr, nullptr, nullptr, reportFatalError));
}

}  // namespace postpics::duktape
