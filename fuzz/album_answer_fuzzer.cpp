// One album answer as the listing takes it, from fuzzed bytes: decoded and parsed as an AlbumPage,
// read row by row and cut for the next page's id. The listing's own loop needs the forum; its steps
// are the public helpers below, taken in its order. Every node of the page goes through jsonText
// and the page's textOf too.

#include <json-c/json.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "analysis/album_page.h"
#include "analysis/json_document.h"
#include "analysis/json_text.h"
#include "fuzz_support.h"
#include "text/cuts.h"
#include "text/numbers.h"
#include "text/picture_address.h"
#include "text/url_coding.h"

namespace postpics::fuzz {
namespace {

void checkJsonText(const json_object* node) {
  const Text text = jsonText(node);
  requireText(text, "jsonText holds no NUL");
  switch (json_object_get_type(node)) {
    case json_type_string:
      // json-c reads strings through a non-const pointer, though it changes nothing.
      require(text == asText(std::string_view(json_object_get_string(const_cast<json_object*>(node)),
                                              static_cast<std::size_t>(json_object_get_string_len(node)))),
              "a string reads as its bytes up to the first NUL");
      break;
    case json_type_int: {
      const std::int64_t value = json_object_get_int64(node);
      if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
        require(toInt(text) == value, "an integer within 32 bits reads as its decimal digits");
      }
      break;
    }
    case json_type_boolean:
      require(text == toText(json_object_get_boolean(node) != 0), "a boolean reads as true or false");
      break;
    case json_type_object:
    case json_type_array:
      require(text.empty(), "an object or array reads as nothing");
      break;
    case json_type_null:
      require(text == "0", "null reads as 0");
      break;
    case json_type_double:
      break;
  }
}

// Every node below node, through the document's own helpers where the listing uses them.
void checkTree(const AlbumPage& page, const json_object* node) {
  checkJsonText(node);
  requireText(page.textOf(node), "textOf holds no NUL");
  if (json_object_is_type(node, json_type_object)) {
    json_object_object_foreach(node, key, member) {
      // A JSON null member is a null node in json-c: found, and read as missing.
      require(jsonMember(node, key) == member, "jsonMember finds every member");
      checkTree(page, member);
    }
  }
  const std::size_t length = jsonArrayLength(node);
  for (std::size_t index = 0; index < length; ++index) checkTree(page, jsonElement(node, index));
  require(jsonElement(node, length) == nullptr, "jsonElement past the end finds nothing");
}

// The rows of one page and the id of its last picture, as the listing reads them.
void checkPage(const AlbumPage& page) {
  const json_object* data = page.data();
  const json_object* images = jsonMember(data, "images");
  const std::size_t count = jsonArrayLength(images);
  Text address;
  for (std::size_t index = 0; index < count; ++index) {
    const Text url = page.textOf(jsonMember(jsonElement(images, index), "url"));
    address = listedPictureAddress(url);
    require(address == url || (address == rightText(url, kPictureAddressLength) && address.starts_with("http")),
            "a picture address is the url, or its last 83 bytes when they begin an address");
  }
  const Text nextId = pictureIdOf(address);
  const Text extension = pictureExtensionOf(address);
  require(address.find(nextId) != Text::npos, "the next id is a piece of the last address");
  for (const Text& piece : {nextId, extension}) {
    require(piece.find_first_of("/?#") == Text::npos, "an id or extension is one piece of a path");
  }
  requireText(page.textOf(jsonMember(data, "total")), "the picture total holds no NUL");
}

}  // namespace

void fuzzOneInput(FuzzedDataProvider& data) {
  const Text answer = remainingText(data);
  const AlbumPage page(answer);
  requireText(page.text(), "a decoded answer holds no NUL");
  require(page.text() == urlDecode(answer), "the page's text is the decoded answer");
  require(jsonText(nullptr) == "0", "a missing value reads as 0");
  if (page.data() != nullptr) checkTree(page, page.data());
  checkPage(page);
}

}  // namespace postpics::fuzz
