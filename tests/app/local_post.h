#pragma once
// One post on the local forum, as the Analyse command and the picture actions meet it: the post
// page, the album interface (one page of pictures, then an empty page) and the pictures.

#include <string>
#include <vector>

#include "support/forum_server.h"

namespace postpics::testing {

class LocalPost {
 public:
  static constexpr const char* kThreadId = "2871040802";
  // "测试帖子_百度贴吧" in UTF-8, as the page carries it.
  static constexpr const char* kTitleUtf8 = "\xE6\xB5\x8B\xE8\xAF\x95\xE5\xB8\x96\xE5\xAD\x90_"
                                           "\xE7\x99\xBE\xE5\xBA\xA6\xE8\xB4\xB4\xE5\x90\xA7";
  static constexpr const char* kTitleGbk = "\xB2\xE2\xCA\xD4\xCC\xFB\xD7\xD3_\xB0\xD9\xB6\xC8\xCC\xF9\xB0\xC9";
  // The page gives the forum name "中文" as escapes.
  static constexpr const char* kForumNameGbk = "\xD6\xD0\xCE\xC4";
  static constexpr const char* kAlbumPath = "/mo/q/album";

  // Serves the post with `pictures` pictures on server, which also trusts its test CA from now on.
  LocalPost(testsupport::ForumServer& server, int pictures);

  static std::string postPagePath() { return std::string("/p/") + kThreadId; }

  // The 40-byte id of picture n (from 1) and its address, 83 bytes as the list shows it.
  static std::string pictureId(int number);
  std::string pictureAddress(int number) const;
  // The path of that address on the forum.
  std::string picturePath(int number) const;
  // The bytes served for picture n; NULs and high bytes included, so they must be saved as they are.
  static std::string pictureBytes(int number);

  // The album requests and post page requests that reached the forum.
  int albumRequestCount() const;
  int postPageRequestCount() const;

  // What the album interface answers for the page that starts after the picture startId names.
  std::string albumPage(const std::string& startId) const;
  // The answers as the post serves them, for a test that answers a request itself.
  testsupport::Reply postPageReply() const;
  testsupport::Reply albumReply(const std::string& startId) const;
  static testsupport::Reply pictureReply(int number);

 private:
  std::string postPage() const;

  testsupport::ForumServer& server_;
  int pictures_;
};

}  // namespace postpics::testing
