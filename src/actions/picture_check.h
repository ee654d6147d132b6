#pragma once
// Whether bytes that came as a picture are one, told from their first bytes as file(1) and image
// libraries tell it. A picture host that cannot serve a picture still answers 200 at times: a
// verification page, an empty body, an error in JSON, some of them labelled image/jpeg. Such an
// answer is no picture and must never be saved as one.

#include <string_view>

#include "web/transfer_watch.h"

namespace postpics {

enum class PictureVerdict {
  Picture,
  NotPicture,
  TooSoonToTell,  // more bytes may still decide
};

// firstBytes are the start of a body (or file), whole says it ends there; contentType is what its
// answer called it ("" for a file). A picture's own signature (JPEG, PNG, GIF, WebP, BMP, TIFF,
// AVIF or HEIF) makes it a picture whatever the label. Otherwise an empty or blank body is none,
// and so is one labelled as text (text/*, JSON, XML, XHTML), and one that opens with markup or an
// object ('<' or '{' as its first byte that is not blank) unless it is an SVG drawing ("<svg"
// within its first kLongestBodyStart bytes). Anything else is kept: a picture in a format this
// list does not know is still a picture. Never needs more than kLongestBodyStart bytes to decide.
PictureVerdict checkPicture(std::string_view contentType, std::string_view firstBytes, bool whole);

// checkPicture as a transfer's check of its body's first bytes.
BodyStartCheck pictureBodyCheck();

}  // namespace postpics
