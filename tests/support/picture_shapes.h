#pragma once
// The shapes of picture address the forum's album answers carry today, served by the local forum:
// the 83-byte form the program was made for, and the ones around it (other hosts, a signed query
// the host insists on, a resized path, a wrapper, a fragment, a short address, no address). For
// each, what the program must make of it, so a test can follow one picture from the album to the
// disk and the browser.

#include <string>
#include <string_view>
#include <vector>

#include "support/forum_server.h"

namespace postpics::testsupport {

enum class AddressShape {
  ForumForm,    // "http://127.0.0.1:<port>/forum/p…p/item/<40 hex>.jpg", exactly 83 bytes
  LongerHost,   // the same path on "127.000.000.001:<port>", which reaches 127.0.0.1 too: 88 bytes
  ShorterHost,  // on "127.1:<port>": 77 bytes
  SignedQuery,  // on "127.1:<port>", with "?tbpicau=<date>_<32 hex>"; without it the host answers 403
  Resized,      // "…/forum/w%3D580/sign=<32 hex>/<40 hex>.jpg": no "/item/"
  Wrapper,      // "…/safecheck?src=" + the forum form, percent-encoded in the answer
  Fragment,     // the forum form's path with "#pic" after it: 87 bytes
  SixtyBytes,   // "http://127.1:<port>/item/<33 hex>.jpg", 60 bytes
  NoAddress,    // an album element without "url"
};

// "ForumForm", "LongerHost", …: the shape's name, for test names.
const char* shapeName(AddressShape shape);

struct ShapedPicture {
  std::string albumUrl;  // the "url" member as the album answer carries it; empty for NoAddress
  std::string listed;    // what the picture list shows, and a double click hands to the browser
  std::string id;        // the picture id: the next album page's pic_id, the photo page's; "" for none
  std::string fileName;  // the saved file's name after its number and "_"; "" when none is saved
  std::string body;      // what the address serves
};

// Picture id (40 hex digits; a SixtyBytes address keeps the first 33 of them) in shape, served
// from now on by server, whose host() it names.
ShapedPicture servePictureShaped(ForumServer& server, AddressShape shape, const std::string& id);

// {"no":0,"data":{"total":…,"images":[…]}} listing the pictures as their shapes put them.
std::string shapedAlbumAnswer(const std::vector<ShapedPicture>& pictures, int total);

}  // namespace postpics::testsupport
