#include "script/engine_creation_failure.h"

namespace postpics {
namespace {

thread_local int failuresRequested = 0;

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
