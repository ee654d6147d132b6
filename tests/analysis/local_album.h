#pragma once
// Albums page by page on the local forum, answered exactly as a listing test needs them, and the
// helpers the listing and the Analyse command tests share.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "window/command_context.h"
#include "support/forum_server.h"
#include "listing_messages.h"
#include "watched_window.h"

namespace postpics::testing {

inline constexpr char kAlbumPath[] = "/mo/q/album";

// A full picture address as the album interface gives it: a wrapper whose last 83 bytes are the
// picture's own address, "https://" + a 15-byte host + "/forum/pic/item/" + a 40-byte id + ".jpg".
std::string pictureUrl(int number);
// The 40-byte id inside pictureUrl(number).
std::string pictureId(int number);
// The last 83 bytes of an address, as the picture list is expected to show it.
std::string listedAddress(const std::string& url);

// {"no":0,"data":{"total":…,"images":[{"url":…},…]}}; total left out when absent.
std::string albumAnswer(const std::vector<std::string>& urls, std::optional<int> total = std::nullopt);
// pictureUrl(first) … pictureUrl(last).
std::vector<std::string> pictureUrls(int first, int last);

// The addresses as the picture list is expected to show them, and the row numbers "1" … last.
std::vector<std::string> listedAddresses(const std::vector<std::string>& urls);
std::vector<std::string> numbersFromOneTo(int last);

// An address that names a folder, not a picture: no id, so the listing ends after its page.
inline const std::string kAddressWithoutNextId = "https://tiebapic.example.com/forum/pic/";

// Column 0 and column 1 of every row.
std::vector<std::string> rowNumbers(const MemoryWindow& window);
std::vector<std::string> rowAddresses(const MemoryWindow& window);

// Milliseconds since 1970 by the test's own clock.
long long nowMillis();

class LocalAlbumTest : public ::testing::Test {
  // Declared before the server, so they outlive every request it answers.
  std::map<std::string, testsupport::Reply> pages_;
  std::optional<testsupport::Reply> anyOtherPage_;

 protected:
  LocalAlbumTest();

  // The answer to the album request that carries this pic_id; requests for other ids get 404
  // unless answerAnyOtherPage has been set.
  void answerPage(const std::string& pictureId, std::string body);
  void answerPage(const std::string& pictureId, testsupport::Reply reply);
  void answerAnyOtherPage(std::string body);

  // The album requests that reached the forum, in order.
  std::vector<testsupport::RecordedRequest> albumRequests() const;
  std::vector<std::string> requestedPictureIds() const;

  testsupport::ForumServer server;
  WatchedWindow window;
  PostContext post;
  CommandContext context{window, post, server.host()};
};

}  // namespace postpics::testing
