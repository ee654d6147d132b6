#pragma once
// What the whole-flow tests expect the window to show: the marks and the message boxes, byte for
// byte.

#include "analysis/listing_messages.h"

namespace postpics::faults {

using testing::errorMessages;
using testing::incompleteList;
using testing::kPostNotFetched;

inline const Text kSaved = "\xA1\xCC";   // "√"
inline const Text kFailed = "\xA1\xC1";  // "×"
inline const Text kUnmarked = "";
// "无法创建文件目录!"
inline const Text kFolderMessage = "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC!";

}  // namespace postpics::faults
