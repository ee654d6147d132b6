#include "actions/picture_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace postpics {
namespace {

// The most bytes a signature below needs: an ISO media file names its brand in bytes 8 to 11.
constexpr std::size_t kLongestSignature = 12;
constexpr std::string_view kBlanks = " \t\r\n\f\v";
// A UTF-8 byte order mark, which an editor puts before markup as often as not.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSvgStart = "<svg";

// The media types of answers that are text, whatever their first bytes look like.
constexpr std::array<std::string_view, 3> kTextualApplicationTypes = {"application/json", "application/xml",
                                                                      "application/xhtml+xml"};
// HEIF and AVIF files open with an "ftyp" box naming one of these brands.
constexpr std::array<std::string_view, 10> kIsoPictureBrands = {"avif", "avis", "heic", "heix", "heim",
                                                                "heis", "hevc", "hevx", "mif1", "msf1"};

// Whether bytes hold expected from position at on.
bool holdsAt(std::string_view bytes, std::size_t at, std::string_view expected) {
  return bytes.size() >= at + expected.size() && bytes.substr(at, expected.size()) == expected;
}

bool hasPictureSignature(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (holdsAt(bytes, 0, "\xFF\xD8\xFF"sv)) return true;  // JPEG
  if (holdsAt(bytes, 0, "\x89PNG\r\n\x1A\n"sv)) return true;
  if (holdsAt(bytes, 0, "GIF87a"sv) || holdsAt(bytes, 0, "GIF89a"sv)) return true;
  if (holdsAt(bytes, 0, "RIFF"sv) && holdsAt(bytes, 8, "WEBP"sv)) return true;
  if (holdsAt(bytes, 0, "II*\0"sv) || holdsAt(bytes, 0, "MM\0*"sv)) return true;  // TIFF, either byte order
  // "BM" alone starts many a text: a bitmap's header also holds four reserved zero bytes.
  if (holdsAt(bytes, 0, "BM"sv) && holdsAt(bytes, 6, "\0\0\0\0"sv)) return true;
  if (holdsAt(bytes, 4, "ftyp"sv) && bytes.size() >= kLongestSignature) {
    return std::find(kIsoPictureBrands.begin(), kIsoPictureBrands.end(), bytes.substr(8, 4)) !=
           kIsoPictureBrands.end();
  }
  return false;
}

// The media type of a Content-Type value, lower-cased, without its parameters.
std::string mediaType(std::string_view contentType) {
  contentType = contentType.substr(0, contentType.find(';'));
  const std::size_t first = contentType.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  contentType = contentType.substr(first, contentType.find_last_not_of(kBlanks) - first + 1);
  std::string type(contentType);
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  return type;
}

bool isLabelledAsText(std::string_view contentType) {
  const std::string type = mediaType(contentType);
  return type.starts_with("text/") ||
         std::find(kTextualApplicationTypes.begin(), kTextualApplicationTypes.end(), type) !=
             kTextualApplicationTypes.end();
}

}  // namespace

PictureVerdict checkPicture(std::string_view contentType, std::string_view firstBytes, bool whole) {
  firstBytes = firstBytes.substr(0, kLongestBodyStart);
  const bool seenEnough = whole || firstBytes.size() >= kLongestBodyStart;
  if (hasPictureSignature(firstBytes)) return PictureVerdict::Picture;
  if (!whole && firstBytes.size() < kLongestSignature) return PictureVerdict::TooSoonToTell;
  if (isLabelledAsText(contentType)) return PictureVerdict::NotPicture;
  std::string_view text = firstBytes;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Nothing but blanks: an empty page, or one still to show what it is.
  if (first == std::string_view::npos) return seenEnough ? PictureVerdict::NotPicture : PictureVerdict::TooSoonToTell;
  if (text[first] == '{') return PictureVerdict::NotPicture;
  if (text[first] != '<') return PictureVerdict::Picture;
  if (text.find(kSvgStart) != std::string_view::npos) return PictureVerdict::Picture;
  return seenEnough ? PictureVerdict::NotPicture : PictureVerdict::TooSoonToTell;
}

BodyStartCheck pictureBodyCheck() {
  return [](std::string_view contentType, std::string_view firstBytes, bool whole) {
    switch (checkPicture(contentType, firstBytes, whole)) {
      case PictureVerdict::Picture: return BodyStart::Take;
      case PictureVerdict::NotPicture: return BodyStart::Refuse;
      case PictureVerdict::TooSoonToTell: break;
    }
    return BodyStart::NeedMore;
  };
}

}  // namespace postpics
