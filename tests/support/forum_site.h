#pragma once
// The forum site on the local server: post pages, the album interface and the pictures, as a
// real post needs them. A test publishes one or more posts, each with its own scenario:
//
//   ForumSite site;
//   const PublishedPost post = site.publish({.pictureCount = 25, .pictureSize = 2048});
//   // post.pageUrl is the address to analyse; site.host() is the forum host ("127.0.0.1:<port>");
//   // post.pictureAddresses[i] is row i + 1's address; post.pictureBody(1) what a download saves.
//
// Anything the scenario does not cover goes through site.server().handle(path, handler).

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/forum_server.h"
#include "support/post_scenario.h"

namespace postpics::testsupport {

struct PublishedPost {
  PostScenario scenario;
  std::string pageUrl;                        // "http://<host>/p/<threadId>"
  std::vector<std::string> pictureIds;        // in album order
  std::vector<std::string> pictureAddresses;  // the 83-byte addresses, in album order

  // The bytes served for picture number (from 1) when it is answered with the picture.
  std::string pictureBody(int number) const;
};

class ForumSite {
 public:
  static constexpr std::string_view kAlbumPath = "/mo/q/album";

  explicit ForumSite(ServerOptions options = {});
  ForumSite(const ForumSite&) = delete;
  ForumSite& operator=(const ForumSite&) = delete;

  ForumServer& server() { return server_; }
  const ForumServer& server() const { return server_; }
  std::string host() const { return server_.host(); }

  // Serves the post's page, album answers and pictures from now on; a post with the same
  // thread id as an earlier one replaces it.
  PublishedPost publish(PostScenario scenario);

  std::vector<RecordedRequest> albumRequests() const;

 private:
  Reply answerAlbum(const RecordedRequest& request) const;
  std::shared_ptr<const PublishedPost> postOf(const std::string& threadId) const;

  // Declared before the server, so the server's threads are gone before the posts they read.
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const PublishedPost>> posts_;
  ForumServer server_;
};

}  // namespace postpics::testsupport
