#include "script/engine_creation_failure.h"

#include <atomic>

namespace postpics {
namespace {

// For the whole process: a decoding may create its engine on a thread of its own.
std::atomic<int> failuresRequested = 0;

}  // namespace

ScopedEngineCreationFailure::ScopedEngineCreationFailure() {
  ++failuresRequested;
}

ScopedEngineCreationFailure::~ScopedEngineCreationFailure() {
  --failuresRequested;
}

bool engineCreationFailureRequested() {
  return failuresRequested > 0;
}

}  // namespace postpics
