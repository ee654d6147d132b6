#pragma once
// The error boxes of a listing that stops short, byte for byte as the user is meant to read them,
// and the texts of the boxes a run showed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_types.h"
#include "window/memory_window.h"

namespace postpics::testing {

// "无法取得帖子页面，列表中没有图片!"
inline const Text kPostNotFetched =
    "\xCE\xDE\xB7\xA8\xC8\xA1\xB5\xC3\xCC\xFB\xD7\xD3\xD2\xB3\xC3\xE6\xA3\xAC\xC1\xD0\xB1\xED\xD6\xD0"
    "\xC3\xBB\xD3\xD0\xCD\xBC\xC6\xAC!";

// "相册未能全部取得，列表不完整，只有" + pictures + "张图片!"
inline Text incompleteList(int pictures) {
  return "\xCF\xE0\xB2\xE1\xCE\xB4\xC4\xDC\xC8\xAB\xB2\xBF\xC8\xA1\xB5\xC3\xA3\xAC\xC1\xD0\xB1\xED"
         "\xB2\xBB\xCD\xEA\xD5\xFB\xA3\xAC\xD6\xBB\xD3\xD0" +
         std::to_string(pictures) + "\xD5\xC5\xCD\xBC\xC6\xAC!";
}

// "无法识别帖子页面，这不是可读的帖子!"
inline const Text kNotAPost =
    "\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0\xCC\xFB\xD7\xD3\xD2\xB3\xC3\xE6\xA3\xAC\xD5\xE2\xB2\xBB"
    "\xCA\xC7\xBF\xC9\xB6\xC1\xB5\xC4\xCC\xFB\xD7\xD3!";

// "帖子中没有找到图片!" — a notice, not an error: the listing went well and found nothing.
inline const Text kNoPictures = "\xCC\xFB\xD7\xD3\xD6\xD0\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD\xCD\xBC\xC6\xAC!";

// The texts of the message boxes shown so far, in order. Every one must carry the error icon but
// the notice that nothing was found, which carries the information icon.
inline std::vector<Text> errorMessages(const MemoryWindow& window) {
  std::vector<Text> texts;
  for (const MemoryWindow::Message& message : window.messages()) {
    EXPECT_EQ(message.icon, message.text == kNoPictures ? MessageIcon::Information : MessageIcon::Error)
        << message.text;
    texts.push_back(message.text);
  }
  return texts;
}

}  // namespace postpics::testing
