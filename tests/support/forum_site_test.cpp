/*
 * Tests the local forum support: the shape of picture addresses, album pages as a client walks
 * them, album faults, percent-encoded answers, the post page markers and the answers of single
 * pictures. walkAlbum imitates the program's paging. It starts at pic_id 0, cuts every listed url
 * to its rightmost 83 bytes and takes the next id from the last cut address. It stops when a page
 * lists nothing or its request budget runs out. Each case builds its own ForumSite, so the
 * requests that albumRequests and requestsTo report belong to that case alone.
 */
#include "support/forum_site.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <memory>

#include "support/forum_pages.h"
#include "support/forum_pictures.h"
#include "support/wire_client.h"

namespace postpics::testsupport {
namespace {

using JsonDocument = std::unique_ptr<json_object, decltype(&json_object_put)>;

// What a client walking the album the way the program does saw.
struct AlbumWalk {
  std::vector<std::string> addresses;  // rightmost 83 bytes of every url, in order
  // Counts every album request sent, including the one whose answer ended the walk.
  int requests = 0;
  FetchResult last;           // the answer that ended the walk
  bool lastParsed = false;    // it was JSON
  bool lastHadImages = false;  // with a data.images array
};

// A url no longer than kPictureAddressLength is kept whole; a longer one, such as one built on a
// long addressPrefix, loses its leading bytes.
std::string rightmost83(const std::string& url) {
  return url.size() > kPictureAddressLength ? url.substr(url.size() - kPictureAddressLength) : url;
}

// The id the program asks for next: between "/item/" and the next '.' of the cut address.
std::string nextPictureId(const std::string& address) {
  // The id starts 6 bytes after "/item/", its length; an address without "/item/" or without a
  // later '.' yields "", which ends the walk.
  const auto item = address.find("/item/");
  if (item == std::string::npos) return "";
  const auto dot = address.find('.', item + 6);
  return dot == std::string::npos ? "" : address.substr(item + 6, dot - item - 6);
}

// maxRequests bounds the loop, so an album that never runs out, as with endlessLastPicture, still
// returns.
AlbumWalk walkAlbum(const ForumSite& site, const PostScenario& post, int maxRequests = 50) {
  AlbumWalk walk;
  // The first request carries pic_id 0; every later one carries the id cut from the previous
  // page's last address.
  std::string pictureId = "0";
  while (!pictureId.empty() && walk.requests < maxRequests) {
    ++walk.requests;
    walk.last = fetch(site.server().httpsUrl(std::string(ForumSite::kAlbumPath) + "?word=" +
                                             percentEncoded(post.forumName, false) + "&tid=" + post.threadId +
                                             "&pic_id=" + pictureId + "&see_lz=0&direction=0&around=10&_=1"),
                      {.caFile = ForumServer::caFile()});
    // Any encoding other than Json is percent-decoded before parsing, lower-case digits included.
    const std::string answer =
        post.encoding == AlbumEncoding::Json ? walk.last.body : percentDecoded(walk.last.body);
    // json_tokener_parse gives null for a body that is not JSON, such as "not found" or a cut
    // body; the unique_ptr frees the parsed tree with json_object_put.
    const JsonDocument document(json_tokener_parse(answer.c_str()), json_object_put);
    json_object* data = nullptr;
    json_object* images = nullptr;
    walk.lastParsed = document != nullptr;
    // An empty images array still counts here, which is what tells EmptyImages apart from
    // MissingImages.
    walk.lastHadImages = document && json_object_object_get_ex(document.get(), "data", &data) &&
                         json_object_object_get_ex(data, "images", &images) &&
                         json_object_is_type(images, json_type_array);
    const std::size_t count = walk.lastHadImages ? json_object_array_length(images) : 0;
    for (std::size_t i = 0; i < count; ++i) {
      json_object* url = nullptr;
      json_object_object_get_ex(json_object_array_get_idx(images, i), "url", &url);
      walk.addresses.push_back(rightmost83(json_object_get_string(url)));
    }
    // With 25 pictures in pages of 10, the requests carry 0, then the ids of pictures 10, 20 and
    // 25; the fourth page is empty, giving four requests.
    pictureId = count == 0 ? "" : nextPictureId(walk.addresses.back());
  }
  return walk;
}

// The three ports have 2, 4 and 5 digits, yet each address must keep the same length and put the
// id right after "/item/", at kPictureAddressPrefixLength.
TEST(ForumPictures, AddressIs83BytesCutWhereTheProgramCutsForAnyPortLength) {
  const std::string id = pictureId("8100000001", 7);
  for (const std::string host : {"127.0.0.1:80", "127.0.0.1:8080", "127.0.0.1:41234"}) {
    const std::string address = pictureAddress(host, id);
    EXPECT_EQ(address.size(), kPictureAddressLength) << address;
    EXPECT_EQ(address.rfind("http://" + host + "/", 0), 0u) << address;
    EXPECT_EQ(address.substr(kPictureAddressPrefixLength - 6, 6), "/item/") << address;
    EXPECT_EQ(address.substr(kPictureAddressPrefixLength, kPictureIdLength), id) << address;
    EXPECT_EQ(address.substr(kPictureAddressLength - 4), ".jpg") << address;
    EXPECT_EQ(nextPictureId(address), id) << address;
  }
  // Ids are lower-case hex, and a different second argument gives a different id.
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_NE(pictureId("8100000001", 8), id);
  // pictureAddress is expected to refuse this longer host with std::invalid_argument.
  EXPECT_THROW(pictureAddress("localhost.localdomain:65535", id), std::invalid_argument);
}

TEST(ForumSite, AlbumPagesListEveryPictureOnceInOrderThenEnd) {
  struct Case {
    const char* name;
    PostScenario post;
    int expectedRequests;
  };
  // 20 pictures fill two pages exactly, so a third request is needed to see the empty one;
  // firstPageSize 1 splits 12 pictures into 1, 10 and 1, then an empty page.
  const Case cases[] = {
      {"pages of 10 and a short last one", {.pictureCount = 25}, 4},
      {"exact pages still end with an empty answer", {.pictureCount = 20}, 3},
      {"a first page of one picture", {.pictureCount = 12, .firstPageSize = 1}, 4},
      {"no pictures", {.pictureCount = 0}, 1},
      {"long addresses cut to their working 83 bytes",
       {.pictureCount = 3, .addressPrefix = "http://imgsrc.example/forum/w%3D580/sign=0f1e2d3c/"}, 2},
      {"percent-encoded answers", {.pictureCount = 11, .encoding = AlbumEncoding::PercentEncoded}, 3},
  };
  for (const Case& c : cases) {
    ForumSite site;
    const PublishedPost post = site.publish(c.post);
    const AlbumWalk walk = walkAlbum(site, c.post);
    EXPECT_EQ(walk.addresses, post.pictureAddresses) << c.name;
    EXPECT_EQ(walk.requests, c.expectedRequests) << c.name;
    // Every walk here ends on an empty images array, so lastHadImages holds even for the final
    // answer.
    EXPECT_TRUE(walk.lastHadImages) << c.name;
    // A fresh site per case keeps the server's recorded album requests equal to the walk's own
    // count.
    EXPECT_EQ(site.albumRequests().size(), static_cast<std::size_t>(c.expectedRequests)) << c.name;
  }
}

TEST(ForumSite, AlbumFaultsEndTheListingAfterTheirPage) {
  struct Case {
    AlbumFault fault;
    long status;
    bool transferFails;
    bool parses;
    bool hasImages;
  };
  // EmptyImages parses and has an images array, MissingImages parses without one, and only CutBody
  // breaks the transfer itself.
  const Case cases[] = {
      {AlbumFault::EmptyImages, 200, false, true, true},  {AlbumFault::MissingImages, 200, false, true, false},
      {AlbumFault::NotJson, 200, false, false, false},    {AlbumFault::NotFound, 404, false, false, false},
      {AlbumFault::ServerError, 500, false, false, false}, {AlbumFault::CutBody, 200, true, false, false},
  };
  for (const Case& c : cases) {
    // The fault's number labels failing expectations.
    const int fault = static_cast<int>(c.fault);
    ForumSite site;
    // albumFaultAfterPicture 10 lets the first page of ten through, so the fault lands on the
    // second request and the walk keeps exactly the first ten addresses.
    const PostScenario scenario{.pictureCount = 25, .albumFault = c.fault, .albumFaultAfterPicture = 10};
    const PublishedPost post = site.publish(scenario);
    const AlbumWalk walk = walkAlbum(site, scenario);
    EXPECT_EQ(walk.addresses, std::vector(post.pictureAddresses.begin(), post.pictureAddresses.begin() + 10)) << fault;
    EXPECT_EQ(walk.requests, 2) << fault;
    EXPECT_EQ(walk.last.status, c.status) << fault;
    EXPECT_EQ(walk.last.code != CURLE_OK, c.transferFails) << fault;
    EXPECT_EQ(walk.lastParsed, c.parses) << fault;
    EXPECT_EQ(walk.lastHadImages, c.hasImages) << fault;
  }
}

TEST(ForumSite, EndlessLastPictureRepeatsForEver) {
  ForumSite site;
  const PostScenario scenario{.pictureCount = 3, .endlessLastPicture = true};
  const PublishedPost post = site.publish(scenario);
  const AlbumWalk walk = walkAlbum(site, scenario, 6);
  // The first page lists all three pictures and each of the other five requests lists the last one
  // again: 3 + 5 = 8, and only maxRequests stops the walk.
  ASSERT_EQ(walk.addresses.size(), 8u);
  for (std::size_t i = 3; i < walk.addresses.size(); ++i) EXPECT_EQ(walk.addresses[i], post.pictureAddresses[2]);
}

TEST(ForumSite, AlbumAnswersOnlyTheRightThreadAndForum) {
  ForumSite site;
  const PostScenario scenario{.pictureCount = 2};
  site.publish(scenario);
  PostScenario otherForum = scenario;
  otherForum.forumName = "摄影吧";
  PostScenario otherThread = scenario;
  otherThread.threadId = "8100000002";
  // Changing either the forum name or the thread id alone must be enough to get
  // unknownThreadAnswer, which lists no pictures.
  for (const PostScenario& asked : {otherForum, otherThread}) {
    const AlbumWalk walk = walkAlbum(site, asked);
    EXPECT_TRUE(walk.addresses.empty()) << asked.threadId << " " << asked.forumName;
    EXPECT_EQ(walk.last.body, unknownThreadAnswer());
  }
}

TEST(ForumSite, PercentEncodingHoldsPercentEOnlyForThreeByteCharacters) {
  struct Case {
    const char* name;
    std::string albumTitle;
    AlbumEncoding encoding;
    bool upperE;
    bool lowerE;
  };
  const Case cases[] = {
      {"Chinese title", "春日", AlbumEncoding::PercentEncoded, true, false},
      {"Chinese title, lower-case digits", "春日", AlbumEncoding::PercentEncodedLowerCase, false, true},
      {"ASCII and two-byte letters only", "caf\xC3\xA9", AlbumEncoding::PercentEncoded, false, false},
      {"an emoji alone has no %E", "\xF0\x9F\x98\x80", AlbumEncoding::PercentEncoded, false, false},
  };
  for (const Case& c : cases) {
    ForumSite site;
    PostScenario scenario{.pictureCount = 2, .albumTitle = c.albumTitle};
    site.publish(scenario);
    const std::string json = walkAlbum(site, scenario, 1).last.body;
    // The first publish gives the plain JSON answer; the second, with the same thread id, replaces
    // it with the encoding under test.
    scenario.encoding = c.encoding;
    site.publish(scenario);
    const std::string answer = walkAlbum(site, scenario, 1).last.body;
    // Every byte, ASCII ones included, comes out as a %XX triple, so nothing outside % and hex
    // digits may appear.
    EXPECT_EQ(answer.find_first_not_of("%0123456789ABCDEFabcdef"), std::string::npos) << c.name;
    EXPECT_EQ(percentDecoded(answer), json) << c.name;
    // Only lead bytes of three-byte UTF-8 characters fall in 0xE0 to 0xEF, so "é" (C3 A9) and the
    // four-byte emoji (F0 lead) yield no %E.
    EXPECT_EQ(answer.find("%E") != std::string::npos, c.upperE) << c.name;
    EXPECT_EQ(answer.find("%e") != std::string::npos, c.lowerE) << c.name;
  }
}

TEST(ForumSite, PostPageCarriesTheMarkersTheProgramCutsOut) {
  struct Case {
    std::string forumName;
    std::string escaped;
  };
  const Case cases[] = {
      {"中文", "\\u4e2d\\u6587"},
      {"abc", "abc"},
      {"\xF0\x9F\x98\x80", "\\ud83d\\ude00"},
      {"a\"b", "a\\\"b"},
  };
  for (const Case& c : cases) {
    ForumSite site;
    const PublishedPost post = site.publish({.forumName = c.forumName});
    const FetchResult page = fetch(post.pageUrl);
    EXPECT_EQ(page.status, 200);
    const std::string& html = page.body;
    EXPECT_NE(html.find("<title>" + post.scenario.title + "</title>"), std::string::npos);
    const std::string threadMarker = "http://" + site.host() + "/p/";
    ASSERT_NE(html.find(threadMarker), std::string::npos);
    // The 11 bytes after the marker must be the thread id and its closing quote, which holds for a
    // ten-character id.
    EXPECT_EQ(html.substr(html.find(threadMarker) + threadMarker.size(), 11), post.scenario.threadId + "\"");
    EXPECT_NE(html.find("forum_name\":\"" + c.escaped + "\""), std::string::npos) << c.escaped;
  }
}

TEST(ForumSite, PicturesAnswerAsTheirScenarioSays) {
  ForumSite site;
  const PublishedPost post = site.publish({.pictureCount = 6,
                                           .pictureSize = 3000,
                                           .pictureAnswers = {{2, PictureAnswer::NotFound},
                                                              {3, PictureAnswer::ServerError},
                                                              {4, PictureAnswer::CutBody},
                                                              {5, PictureAnswer::Empty},
                                                              {6, PictureAnswer::Stall}}});
  struct Case {
    int number;
    long status;
    bool transferFails;
    std::string body;
  };
  const Case cases[] = {
      {1, 200, false, post.pictureBody(1)}, {2, 404, false, "not found"}, {3, 500, false, "internal error"},
      {4, 200, true, post.pictureBody(4).substr(0, 1500)}, {5, 200, false, ""}, {6, 200, true, ""},
  };
  for (const Case& c : cases) {
    // The one-second timeout keeps the stalled picture from holding up the test.
    const FetchResult result = fetch(post.pictureAddresses[c.number - 1], {.timeoutSeconds = 1});
    EXPECT_EQ(result.status, c.status) << c.number;
    EXPECT_EQ(result.code != CURLE_OK, c.transferFails) << c.number;
    EXPECT_TRUE(result.body == c.body) << c.number;
  }
  const std::string body = post.pictureBody(1);
  EXPECT_EQ(body.size(), 3000u);
  // Picture bodies start with the JPEG start-of-image marker and carry their own id, so two
  // pictures' bodies differ.
  EXPECT_EQ(body.substr(0, 2), "\xFF\xD8");
  EXPECT_NE(body.find(post.pictureIds[0]), std::string::npos);
  EXPECT_NE(body, post.pictureBody(4));
  // pictureBody builds its bytes without a request: the first picture's path saw only the single
  // fetch above.
  EXPECT_EQ(site.server().requestsTo(picturePath(site.host(), post.pictureIds[0])).size(), 1u);
}

}  // namespace
}  // namespace postpics::testsupport
