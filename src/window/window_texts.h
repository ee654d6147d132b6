#pragma once
// The texts of the main window, as GBK like every Text in the program; the window converts them
// to Unicode only where Qt draws them.

#include "text/numbers.h"
#include "text/text_types.h"
#include "window/picture_list.h"

namespace postpics {

// "Quorlim_邮件反馈:" — the caption starts with it, the feedback address follows directly.
inline constexpr const char* kCaptionPrefix = "Quorlim_\xD3\xCA\xBC\xFE\xB7\xB4\xC0\xA1:";
inline constexpr const char* kPostLabelText = "\xCC\xFB\xD7\xD3:";  // "帖子:"
inline constexpr const char* kAnalyseButtonText = "\xB7\xD6\xCE\xF6";  // "分析"
inline constexpr const char* kDownloadAllItemText = "\xCF\xC2\xD4\xD8\xC8\xAB\xB2\xBF";  // "下载全部"
inline constexpr const char* kPreviewItemText = "\xD4\xA4\xC0\xC0\xCD\xBC\xC6\xAC";  // "预览图片"
// The third item of the list's menu: download all over the rows not marked √ yet.
inline constexpr const char* kFinishItemText = "\xCF\xC2\xD4\xD8\xCE\xB4\xCD\xEA\xB3\xC9\xB5\xC4";  // "下载未完成的"
// What the button reads while a long command runs: pressing it stops the command.
inline constexpr const char* kStopButtonText = "\xCD\xA3\xD6\xB9";  // "停止"

// The status line under the controls. A command stopped before it changed anything says only that.
inline constexpr const char* kStoppedStatus = "\xD2\xD1\xCD\xA3\xD6\xB9";  // "已停止"
// Analyse first waits for the post page, then counts the album pages read and the pictures listed.
inline constexpr const char* kReadingPostStatus =
    "\xD5\xFD\xD4\xDA\xB6\xC1\xC8\xA1\xCC\xFB\xD7\xD3\xD2\xB3\xC3\xE6";  // "正在读取帖子页面"
inline constexpr const char* kPostNotFetchedStatus =
    "\xCE\xDE\xB7\xA8\xC8\xA1\xB5\xC3\xCC\xFB\xD7\xD3\xD2\xB3\xC3\xE6";  // "无法取得帖子页面"
inline constexpr const char* kNotAPostStatus =
    "\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0\xCC\xFB\xD7\xD3\xD2\xB3\xC3\xE6";  // "无法识别帖子页面"
// "已读取 <pages> 页，已列出 <pictures> 张图片"
inline Text listingStatus(int pages, int pictures) {
  return "\xD2\xD1\xB6\xC1\xC8\xA1 " + toText(pages) + " \xD2\xB3\xA3\xAC\xD2\xD1\xC1\xD0\xB3\xF6 " +
         toText(pictures) + " \xD5\xC5\xCD\xBC\xC6\xAC";
}
// Shown when download all gives up on a forum that no longer answers a connection: what is saved
// stays, and "下载未完成的" fetches the rest once it is back.
// "无法连接论坛，已保存<saved>张图片，还有<left>张未下载!"
inline Text forumUnreachableMessage(int saved, int left) {
  return "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC2\xDB\xCC\xB3\xA3\xAC\xD2\xD1\xB1\xA3\xB4\xE6" + toText(saved) +
         "\xD5\xC5\xCD\xBC\xC6\xAC\xA3\xAC\xBB\xB9\xD3\xD0" + toText(left) + "\xD5\xC5\xCE\xB4\xCF\xC2\xD4\xD8!";
}

// Drawn in the status cell of the row whose fetch waits for another try; the cell's text stays empty.
inline constexpr const char* kWaitingToRetryText = "\xB5\xC8\xB4\xFD\xD6\xD8\xCA\xD4";  // "等待重试"
inline constexpr const char* kMessageBoxCaption = "\xD0\xC5\xCF\xA2\xA3\xBA";  // "信息："

// Shown when the post page still has not come after every try: nothing could be listed.
// "无法取得帖子页面，列表中没有图片!"
inline constexpr const char* kPostNotFetchedMessage =
    "\xCE\xDE\xB7\xA8\xC8\xA1\xB5\xC3\xCC\xFB\xD7\xD3\xD2\xB3\xC3\xE6\xA3\xAC"
    "\xC1\xD0\xB1\xED\xD6\xD0\xC3\xBB\xD3\xD0\xCD\xBC\xC6\xAC!";

// Shown when an album page still has not come after every try: the list stops short of the
// thread, and the user must not take it for the whole of it.
// "相册未能全部取得，列表不完整，只有<pictures>张图片!"
inline Text incompleteListMessage(int pictures) {
  return "\xCF\xE0\xB2\xE1\xCE\xB4\xC4\xDC\xC8\xAB\xB2\xBF\xC8\xA1\xB5\xC3\xA3\xAC"
         "\xC1\xD0\xB1\xED\xB2\xBB\xCD\xEA\xD5\xFB\xA3\xAC\xD6\xBB\xD3\xD0" +
         toText(pictures) + "\xD5\xC5\xCD\xBC\xC6\xAC!";
}

// Shown when the page that came names no thread: a verification page, say, or another page of
// the forum. Nothing is listed from it. "无法识别帖子页面，这不是可读的帖子!"
inline constexpr const char* kNotAPostMessage =
    "\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0\xCC\xFB\xD7\xD3\xD2\xB3\xC3\xE6\xA3\xAC"
    "\xD5\xE2\xB2\xBB\xCA\xC7\xBF\xC9\xB6\xC1\xB5\xC4\xCC\xFB\xD7\xD3!";

// Shown when a whole listing found no picture: an empty list alone looks like nothing happened.
// "帖子中没有找到图片!"
inline constexpr const char* kNoPicturesMessage = "\xCC\xFB\xD7\xD3\xD6\xD0\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD\xCD\xBC\xC6\xAC!";

// The titles of the picture list's columns, left to right.
inline constexpr const char* kColumnTitles[kColumnCount] = {
    "id",
    "\xCD\xBC\xC6\xAC\xB5\xD8\xD6\xB7",  // "图片地址"
    "\xD7\xB4\xCC\xAC",                  // "状态"
};

// The edit box starts with a sample post, so pressing the button right away shows what the
// program does.
inline Text samplePostAddress(const Text& forumHost) {
  return "http://" + forumHost + "/p/2871040802?pid=46098845483#46098845483";
}

inline Text mainWindowCaption(const Text& feedbackEmail) {
  return kCaptionPrefix + feedbackEmail;
}

// "找不到图片文件夹(没有可用的主目录)，图片将保存在：" — shown at start-up, followed by the folder
// the pictures go into, by a program that has no home folder to find the pictures folder in and
// saves beside itself instead.
inline constexpr const char* kNoPicturesFolderText =
    "\xD5\xD2\xB2\xBB\xB5\xBD\xCD\xBC\xC6\xAC\xCE\xC4\xBC\xFE\xBC\xD0("
    "\xC3\xBB\xD3\xD0\xBF\xC9\xD3\xC3\xB5\xC4\xD6\xF7\xC4\xBF\xC2\xBC)\xA3\xAC"
    "\xCD\xBC\xC6\xAC\xBD\xAB\xB1\xA3\xB4\xE6\xD4\xDA\xA3\xBA";

// "找不到图片文件夹(没有可用的主目录)，程序所在的文件夹也不能写入，图片无法保存。" — shown at
// start-up instead when the program's own folder takes no new folders either.
inline constexpr const char* kNoFolderToSaveInText =
    "\xD5\xD2\xB2\xBB\xB5\xBD\xCD\xBC\xC6\xAC\xCE\xC4\xBC\xFE\xBC\xD0("
    "\xC3\xBB\xD3\xD0\xBF\xC9\xD3\xC3\xB5\xC4\xD6\xF7\xC4\xBF\xC2\xBC)\xA3\xAC"
    "\xB3\xCC\xD0\xF2\xCB\xF9\xD4\xDA\xB5\xC4\xCE\xC4\xBC\xFE\xBC\xD0"
    "\xD2\xB2\xB2\xBB\xC4\xDC\xD0\xB4\xC8\xEB\xA3\xAC"
    "\xCD\xBC\xC6\xAC\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xA1\xA3";

}  // namespace postpics
