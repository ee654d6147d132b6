/*
 * Serves one post on the local forum: the constructor shortens the transfer timeouts, adds the
 * server's CA file, and registers handlers for the post page, the album interface and each picture
 * path. Each picture path is cut from the same 83-byte address the album page lists, so a listed
 * address and its handler match. The request counts read what the server has recorded, so they
 * count only requests that reached it by the time of the call.
 */
#include "local_post.h"

#include <algorithm>
#include <cstdio>

#include "web/transfer_settings.h"

namespace postpics::testing {
namespace {

constexpr char kPicturePath[] = "/pic/";
constexpr std::size_t kAddressPrefixLength = 39;  // up to and with "/item/"

int countRequests(const testsupport::ForumServer& server, const std::string& path) {
  const auto requests = server.requests();
  return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                         [&](const auto& request) { return request.path == path; }));
}

}  // namespace

LocalPost::LocalPost(testsupport::ForumServer& server, int pictures) : server_(server), pictures_(pictures) {
  // A request the forum leaves unanswered fails within a second instead of a minute.
  setTransferSettingsForTesting({.connectTimeoutSeconds = 2,
                                 .stallWindowSeconds = 2,
                                 .maxRedirects = 5,
                                 .extraCaFile = testsupport::ForumServer::caFile()});
  server_.handle(postPagePath(), [this](const testsupport::RecordedRequest&) { return postPageReply(); });
  server_.handle(kAlbumPath, [this](const testsupport::RecordedRequest& request) {
    // An album request for another thread (or none) finds no pictures.
    const bool ourThread = request.queryValue("tid") == kThreadId;
    // An empty start id gets the empty page, since only "0" lists pictures.
    return albumReply(ourThread ? request.queryValue("pic_id") : "");
  });
  for (int number = 1; number <= pictures_; ++number) {
    // Each handler keeps its own number by value.
    server_.handle(picturePath(number), [number](const testsupport::RecordedRequest&) { return pictureReply(number); });
  }
}

std::string LocalPost::pictureId(int number) {
  char id[41];
  // Zero-pads to 40 digits, so picture 3 is 39 zeros and then 3; the 41-byte buffer leaves room
  // for the terminating NUL.
  std::snprintf(id, sizeof id, "%040d", number);
  return id;
}

std::string LocalPost::pictureAddress(int number) const {
  std::string prefix = "https://" + server_.host() + kPicturePath;
  // Pads with 'p' so the prefix reaches 39 bytes: with a 14-byte host, 8 + 14 + 5 = 27, six 'p's
  // make 33, and "/item/" makes 39.
  prefix.append(kAddressPrefixLength - prefix.size() - 6, 'p').append("/item/");
  return prefix + pictureId(number) + ".jpg";
}

std::string LocalPost::picturePath(int number) const {
  const std::string address = pictureAddress(number);
  // Everything from "/pic/" on, which is the path the constructor registers for that picture.
  return address.substr(address.find(kPicturePath));
}

std::string LocalPost::pictureBytes(int number) {
  // Built from pieces with explicit lengths, since a NUL inside one literal would end the string
  // there.
  return std::string("\xFF\xD8\xFF\xE0", 4) + std::string(1, '\0') + "picture " + std::to_string(number);
}

testsupport::Reply LocalPost::postPageReply() const {
  return testsupport::Reply::text(postPage(), "text/html; charset=utf-8");
}

testsupport::Reply LocalPost::albumReply(const std::string& startId) const {
  return testsupport::Reply::text(albumPage(startId), "application/json");
}

testsupport::Reply LocalPost::pictureReply(int number) {
  return testsupport::Reply::text(pictureBytes(number), "image/jpeg");
}

int LocalPost::albumRequestCount() const { return countRequests(server_, kAlbumPath); }

int LocalPost::postPageRequestCount() const { return countRequests(server_, postPagePath()); }

std::string LocalPost::postPage() const {
  return std::string("<html><head><title>") + kTitleUtf8 + "</title></head><body>" +
         "<a href=\"http://" + server_.host() + "/p/" + kThreadId + "\">link</a>" +
         "<script>var PageData = {\"forum_name\":\"\\u4e2d\\u6587\"};</script></body></html>";
}

// The first page (from id "0") lists every picture; the page after the last picture is empty.
std::string LocalPost::albumPage(const std::string& startId) const {
  std::string images;
  // Only the page starting at "0" lists pictures; any other start gets an empty list with the same
  // total.
  if (startId == "0") {
    for (int number = 1; number <= pictures_; ++number) {
      images += (number > 1 ? "," : "") + std::string("{\"url\":\"") + pictureAddress(number) + "\"}";
    }
  }
  return "{\"no\":0,\"data\":{\"total\":" + std::to_string(pictures_) + ",\"images\":[" + images + "]}}";
}

}  // namespace postpics::testing
