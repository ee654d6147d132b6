/*
 * Registers a handler on the local ForumServer for each AddressShape and reports what that picture
 * should look like at each stage. servePictureShaped serves the picture's bytes at the path that
 * the shape's address reaches. It returns the album "url" text, the listed address, the id, the
 * saved file name and the body. shapedAlbumAnswer then joins several ShapedPictures into one album
 * JSON answer. Call servePictureShaped before the client fetches the address, since only then is
 * its path answered.
 */
#include "support/picture_shapes.h"

#include "support/forum_pages.h"
#include "support/forum_pictures.h"

namespace postpics::testsupport {
namespace {

constexpr std::size_t kSixtyBytesIdLength = 33;
constexpr const char* kSignature = "c8e1d0c3d5b4a69788796a5b4c3d2e1f";
constexpr const char* kSignedQuery = "tbpicau=2026-12-13-05_c8e1d0c3d5b4a69788796a5b4c3d2e1f";

std::string portOf(const ForumServer& server) { return std::to_string(server.port()); }

// The handler ignores the request and always answers with the same body as image/jpeg; the lambda
// holds its own copy of body.
void servePath(ForumServer& server, const std::string& path, const std::string& body) {
  server.handle(path, [body](const RecordedRequest&) { return Reply::text(body, "image/jpeg"); });
}

// A host that wants its signature: the picture only with the query it signed, 403 without.
void serveSignedPath(ForumServer& server, const std::string& path, const std::string& body) {
  server.handle(path, [body](const RecordedRequest& request) {
    // Only the end of the target is checked, so the exact signed query must close the target;
    // anything else, or no query at all, gets the 403.
    if (request.target.ends_with(std::string("?") + kSignedQuery)) return Reply::text(body, "image/jpeg");
    Reply refused = Reply::text("forbidden");
    refused.status = 403;
    refused.reason = "Forbidden";
    return refused;
  });
}

}  // namespace

// NoAddress falls through to the return below, which gives "NoAddress".
const char* shapeName(AddressShape shape) {
  switch (shape) {
    case AddressShape::ForumForm: return "ForumForm";
    case AddressShape::LongerHost: return "LongerHost";
    case AddressShape::ShorterHost: return "ShorterHost";
    case AddressShape::SignedQuery: return "SignedQuery";
    case AddressShape::Resized: return "Resized";
    case AddressShape::Wrapper: return "Wrapper";
    case AddressShape::Fragment: return "Fragment";
    case AddressShape::SixtyBytes: return "SixtyBytes";
    case AddressShape::NoAddress: break;
  }
  return "NoAddress";
}

ShapedPicture servePictureShaped(ForumServer& server, AddressShape shape, const std::string& id) {
  // Every shape serves the same 4096 bytes made from id, which is what the returned body reports.
  const std::string body = pictureBytes(id, 4096);
  const std::string forumForm = pictureAddress(server.host(), id);
  const std::string itemPath = "/forum/pic/item/" + id + ".jpg";
  const std::string shortHost = "http://127.1:" + portOf(server);
  const std::string idFile = id + ".jpg";
  switch (shape) {
    case AddressShape::ForumForm:
      servePath(server, picturePath(server.host(), id), body);
      return {forumForm, forumForm, id, idFile, body};
    case AddressShape::LongerHost: {
      const std::string address = "http://127.000.000.001:" + portOf(server) + itemPath;
      servePath(server, itemPath, body);
      return {address, address, id, idFile, body};
    }
    case AddressShape::ShorterHost: {
      const std::string address = shortHost + itemPath;
      servePath(server, itemPath, body);
      return {address, address, id, idFile, body};
    }
    case AddressShape::SignedQuery: {
      const std::string address = shortHost + itemPath + "?" + kSignedQuery;
      serveSignedPath(server, itemPath, body);
      return {address, address, id, idFile, body};
    }
    case AddressShape::Resized: {
      // The answer's percent-decoding leaves the path's own "%3D" of "w=580".
      const std::string path = "/forum/w%3D580/sign=" + std::string(kSignature) + "/" + idFile;
      servePath(server, path, body);
      const std::string address = "http://" + server.host() + path;
      // The album carries "w%253D580"; decoding %25 once gives "w%3D580", which is the path
      // actually served and listed.
      return {"http://" + server.host() + "/forum/w%253D580/sign=" + kSignature + "/" + idFile, address,
              id, idFile, body};
    }
    case AddressShape::Wrapper:
      servePath(server, picturePath(server.host(), id), body);
      // Only the inner picture path is served; the safecheck wrapper is never fetched, and the
      // listed address is the plain forum form.
      return {"http://" + server.host() + "/safecheck?src=" + percentEncoded(forumForm, false), forumForm, id,
              idFile, body};
    case AddressShape::Fragment:
      servePath(server, picturePath(server.host(), id), body);
      // The fragment stays in both the album and the list, while the path that is served has none,
      // since clients do not send fragments.
      return {forumForm + "#pic", forumForm + "#pic", id, idFile, body};
    case AddressShape::SixtyBytes: {
      // The first 33 characters of id, or the whole id when it is shorter; both the id and the
      // file name use this short form.
      const std::string shortId = id.substr(0, kSixtyBytesIdLength);
      const std::string path = "/item/" + shortId + ".jpg";
      servePath(server, path, body);
      return {shortHost + path, shortHost + path, shortId, shortId + ".jpg", body};
    }
    case AddressShape::NoAddress:
      break;
  }
  // NoAddress serves nothing and returns an empty albumUrl, so its album element has no "url"; it
  // is listed as "0", with no id and no file.
  return {"", "0", "", "", ""};
}

// Each picture becomes one element of "images", separated by commas, and each albumUrl is inserted
// as it is, without JSON escaping. total is written as given, whatever the number of pictures.
std::string shapedAlbumAnswer(const std::vector<ShapedPicture>& pictures, int total) {
  std::string images;
  for (const ShapedPicture& picture : pictures) {
    if (!images.empty()) images += ",";
    images += picture.albumUrl.empty() ? "{\"pic_type\":0}" : "{\"pic_type\":0,\"url\":\"" + picture.albumUrl + "\"}";
  }
  return "{\"no\":0,\"error\":\"success!\",\"data\":{\"total\":" + std::to_string(total) + ",\"images\":[" + images +
         "]}}";
}

}  // namespace postpics::testsupport
