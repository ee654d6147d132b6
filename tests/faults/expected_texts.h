#pragma once
// What the whole-flow tests expect the window to show: the marks and the message boxes, byte for
// byte.

#include "analysis/listing_messages.h"
#include "text/codepage.h"

namespace postpics::faults {

using testing::errorMessages;
using testing::incompleteList;
using testing::kPostNotFetched;

inline const Text kSaved = "\xA1\xCC";   // "√"
inline const Text kFailed = "\xA1\xC1";  // "×"
inline const Text kUnmarked = "";
// A text of the window as the user reads it, written here in UTF-8 for the reader of the test: the
// status line's "下载完成：已保存 2/6，失败 4" and the like.
inline Text shownAs(const char* utf8) { return utf8ToGbk(utf8); }

// "无法创建文件目录!"
inline const Text kFolderMessage = "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC!";

}  // namespace postpics::faults
