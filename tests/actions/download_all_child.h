#pragma once
// What the killed-download test and the copy of the program it kills agree on.

namespace postpics::fixtures {

inline constexpr const char* kKilledPostCaption = "killed post";
// The child's third argument: temporary files with a name from the start.
inline constexpr const char* kNamedTemporaries = "named";
inline constexpr const char* kUnnamedTemporaries = "unnamed";

}  // namespace postpics::fixtures
