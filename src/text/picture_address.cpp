#include "text/picture_address.h"

#include "text/cuts.h"
#include "text/markers.h"

namespace postpics {

namespace {

// Each marker begins with a byte below 0x40, which is never the second byte of a GBK character, and
// the ASCII after it stands alone: byte-wise searching is exact on GBK Text.
constexpr std::string_view kSchemeEnd = "://";
constexpr std::string_view kPathEnds = "?#";
constexpr std::string_view kItemFolder = "/item/";

std::string_view lastSegment(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

Text listedPictureAddress(const Text& url) {
  const Text cut = rightText(url, kPictureAddressLength);
  const bool cutIsAnAddress = cut.starts_with("http://") || cut.starts_with("https://");
  return cutIsAnAddress ? cut : url;
}

Text addressPath(const Text& address) {
  const std::size_t schemeEnd = address.find(kSchemeEnd);
  if (schemeEnd == Text::npos) return Text();
  const std::size_t pathStart = address.find('/', schemeEnd + kSchemeEnd.size());
  const std::size_t pathEnd = address.find_first_of(kPathEnds, schemeEnd + kSchemeEnd.size());
  if (pathStart == Text::npos || pathStart > pathEnd) return Text();
  return address.substr(pathStart, pathEnd - pathStart);
}

Text pictureIdOf(const Text& address) {
  const Text path = addressPath(address);
  if (path.find(kItemFolder) != Text::npos) {
    const Text id = allTextBetween(path, Text(kItemFolder), ".");
    // A dot only in a later segment would take folders into the id, and a file name is one name.
    if (id.find('/') == Text::npos) return id;
  }
  const std::string_view segment = lastSegment(path);
  return Text(segment.substr(0, segment.find('.')));
}

Text pictureExtensionOf(const Text& address) {
  const Text path = addressPath(address);
  const std::string_view segment = lastSegment(path);
  const std::size_t dot = segment.rfind('.');
  return dot == std::string_view::npos ? Text() : Text(segment.substr(dot));
}

}  // namespace postpics
