#pragma once
// What the whole-flow tests expect the window to show: the marks and the message boxes, byte for
// byte.

#include <string>

#include "analysis/listing_messages.h"
#include "support/status_marks.h"
#include "text/codepage.h"

namespace postpics::faults {

using testing::errorMessages;
using testing::incompleteList;
using testing::kPostNotFetched;

using testsupport::kFailed;
using testsupport::kSaved;
using testsupport::kUnmarked;

// "无法连接论坛，已保存" + saved + "张图片，还有" + left + "张未下载!": a forum gone mid-download.
inline Text forumGone(int saved, int left) {
  return "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC2\xDB\xCC\xB3\xA3\xAC\xD2\xD1\xB1\xA3\xB4\xE6" +
         std::to_string(saved) + "\xD5\xC5\xCD\xBC\xC6\xAC\xA3\xAC\xBB\xB9\xD3\xD0" + std::to_string(left) +
         "\xD5\xC5\xCE\xB4\xCF\xC2\xD4\xD8!";
}
// A text of the window as the user reads it, written here in UTF-8 for the reader of the test: the
// status line's "下载完成：已保存 2/6，失败 4" and the like.
inline Text shownAs(const char* utf8) { return utf8ToGbk(utf8); }

// "无法创建文件目录!"
inline const Text kFolderMessage = "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC!";

}  // namespace postpics::faults
