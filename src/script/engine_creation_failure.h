#pragma once
// For tests only: makes creating a script engine fail, as it does on a machine where no engine can
// be created, so that the paths for an unavailable engine can be exercised.

namespace postpics {

// While one lives, every script engine created, on whatever thread, comes out empty.
class ScopedEngineCreationFailure {
 public:
  ScopedEngineCreationFailure();
  ~ScopedEngineCreationFailure();
  ScopedEngineCreationFailure(const ScopedEngineCreationFailure&) = delete;
  ScopedEngineCreationFailure& operator=(const ScopedEngineCreationFailure&) = delete;
};

// Whether a ScopedEngineCreationFailure lives.
bool engineCreationFailureRequested();

}  // namespace postpics
