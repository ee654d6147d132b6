/*
 * Checks the verdict checkPicture gives from a body's content type, its first bytes and whether
 * those bytes are the whole body, and how pictureBodyCheck turns each verdict into an answer for
 * the transfer. The table fixes the order of the checks. A known signature wins over any label. A
 * text label then refuses, whatever the bytes are. Markup or an object refuses under any label.
 * Bytes that match none of these are kept as a picture, and bytes that are not whole and too few
 * to decide give TooSoonToTell.
 */
#include "actions/picture_check.h"

#include <gtest/gtest.h>

#include <string>

namespace postpics {
namespace {

using enum PictureVerdict;

// A picture's first bytes, padded past every signature's length.
std::string opening(std::string signature) {
  // resize both pads and cuts to 32 bytes; each signature below is at most 16 bytes, so here it
  // only pads.
  signature.resize(32, '\x11');
  return signature;
}

const std::string kJpeg = opening("\xFF\xD8\xFF\xE0\x00\x10JFIF");
// The explicit length keeps the zero bytes inside the signature, where building from a bare
// literal would stop at the first zero.
const std::string kPng = opening(std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16));
const std::string kGif = opening("GIF89a");
const std::string kWebp = opening(std::string("RIFF\x24\0\0\0WEBPVP8 ", 16));
const std::string kBmp = opening(std::string("BM\x36\x10\0\0\0\0\0\0\x36\0\0\0", 14));
const std::string kTiff = opening(std::string("II*\0\x08\0\0\0", 8));
const std::string kAvif = opening(std::string("\0\0\0\x1C" "ftypavif\0\0\0\0", 16));
const std::string kHeic = opening(std::string("\0\0\0\x18" "ftypheic\0\0\0\0", 16));
// Labelled image/svg+xml this drawing is a picture; labelled text/xml it is refused, because the
// text label is weighed before the markup.
const std::string kSvg =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"/>";
const std::string kPage = "<!DOCTYPE html><html><head><title>verify</title></head><body></body></html>";

// whole tells the check that no more bytes follow: "\xFF\xD8" that is not whole waits as
// TooSoonToTell, while "abc" that is whole is decided at once and kept as a picture.
struct Case {
  const char* name;
  std::string contentType;
  std::string bytes;
  bool whole;
  PictureVerdict verdict;
};

TEST(CheckPicture, SignatureFirstThenLabelThenMarkupEverythingElseKept) {
  const Case cases[] = {
      // A picture's own signature, whatever the label says.
      {"Jpeg", "image/jpeg", kJpeg, true, Picture},
      {"Png", "image/png", kPng, true, Picture},
      {"Gif", "image/gif", kGif, true, Picture},
      {"Webp", "image/webp", kWebp, true, Picture},
      {"Bmp", "image/bmp", kBmp, true, Picture},
      {"Tiff", "image/tiff", kTiff, true, Picture},
      {"Avif", "image/avif", kAvif, true, Picture},
      {"Heic", "image/heic", kHeic, true, Picture},
      {"JpegAsOctetStream", "application/octet-stream", kJpeg, true, Picture},
      {"JpegAsTextPlain", "text/plain; charset=utf-8", kJpeg, true, Picture},
      {"JpegAsHtml", "text/html", kJpeg, true, Picture},
      {"JpegUnlabelled", "", kJpeg, false, Picture},
      {"JpegOfThreeBytesSoFar", "image/jpeg", "\xFF\xD8\xFF", false, Picture},
      // Labelled as text: no picture, whatever the bytes.
      {"TextPlain", "text/plain", "just some words of an error", true, NotPicture},
      {"TextHtmlUpperCase", " TEXT/HTML ; charset=gbk", "error 1234567890", true, NotPicture},
      {"Json", "application/json", "[1, 2, 3] is an array", true, NotPicture},
      {"Xml", "application/xml", "not markup at the start", true, NotPicture},
      {"Xhtml", "application/xhtml+xml", "not markup at the start", true, NotPicture},
      {"SvgAsTextXml", "text/xml", kSvg, true, NotPicture},
      // Markup or an object where a picture was asked for.
      {"HtmlPage", "text/html", kPage, true, NotPicture},
      {"HtmlLabelledJpeg", "image/jpeg", kPage, true, NotPicture},
      {"HtmlAfterBlanksAndAByteOrderMark", "image/jpeg", "\xEF\xBB\xBF \r\n\t" + kPage, true, NotPicture},
      {"JsonLabelledJpeg", "image/jpeg", R"({"error_code":110})", true, NotPicture},
      {"HtmlUnlabelledFirstKilobyte", "", "<html>" + std::string(1100, ' '), false, NotPicture},
      {"Empty", "image/jpeg", "", true, NotPicture},
      {"EmptyUnlabelled", "", "", true, NotPicture},
      {"OnlyBlanks", "image/jpeg", " \r\n \r\n", true, NotPicture},
      {"SvgDrawing", "image/svg+xml", kSvg, true, Picture},
      {"SvgUnlabelled", "", "<svg viewBox=\"0 0 4 4\"></svg>", true, Picture},
      {"SvgLateInTheFirstKilobyte", "image/svg+xml", "<!-- " + std::string(900, '-') + " -->\n<svg/>", true, Picture},
      // Anything else: a picture in a format the list does not know is still a picture.
      {"UnknownBinary", "image/x-unknown", std::string("\x00\x01\x02\x03unknown format", 18), true, Picture},
      {"UnknownUnlabelled", "", std::string("qoif\0\0\0\x40\0\0\0\x40\x04\0", 14), true, Picture},
      {"ShortBodyWhole", "image/jpeg", "abc", true, Picture},
      {"BmAsTheStartOfAWord", "text/plain", "BMW parts list 2024", true, NotPicture},
      // Too few bytes yet to tell.
      {"TwoBytesOfJpeg", "image/jpeg", "\xFF\xD8", false, TooSoonToTell},
      {"FirstBytesOfRiff", "image/webp", "RIFF\x24\0\0\0", false, TooSoonToTell},
      {"MarkupWithoutSvgYet", "image/svg+xml", "<?xml version=\"1.0\"?>" + std::string(200, ' '), false, TooSoonToTell},
      {"BlanksSoFar", "image/jpeg", std::string(40, ' '), false, TooSoonToTell},
  };
  // Each case's name goes out with its failure, so a wrong verdict points at its row.
  for (const Case& c : cases) {
    EXPECT_EQ(checkPicture(c.contentType, c.bytes, c.whole), c.verdict) << c.name;
  }
}

// "<svg" past the first kilobyte is not looked for: the check never needs more than that.
TEST(CheckPicture, DecidesWithinTheFirstKilobyte) {
  // "<svg" begins after the 21-byte declaration and kLongestBodyStart blanks, so it lies wholly
  // past the part the check reads.
  const std::string lateSvg = "<?xml version=\"1.0\"?>" + std::string(kLongestBodyStart, ' ') + "<svg/>";
  EXPECT_EQ(checkPicture("image/svg+xml", lateSvg, true), NotPicture);
  // Cut to kLongestBodyStart bytes and marked not whole, the body still gets NotPicture and not
  // TooSoonToTell: with that many bytes in hand, the check decides instead of asking for more.
  EXPECT_EQ(checkPicture("image/svg+xml", lateSvg.substr(0, kLongestBodyStart), false), NotPicture);
  // Blanks of the same length are refused too, whereas 40 blanks that were not whole gave
  // TooSoonToTell.
  EXPECT_EQ(checkPicture("image/jpeg", std::string(kLongestBodyStart, ' '), false), NotPicture);
}

TEST(PictureBodyCheck, AnswersAsTheTransferAsks) {
  // Take, Refuse and NeedMore answer Picture, NotPicture and TooSoonToTell in turn, as the three
  // calls below show with bodies from the table above.
  const BodyStartCheck check = pictureBodyCheck();
  EXPECT_EQ(check("text/plain", kJpeg, false), BodyStart::Take);
  EXPECT_EQ(check("image/jpeg", kPage, true), BodyStart::Refuse);
  EXPECT_EQ(check("image/jpeg", "\xFF", false), BodyStart::NeedMore);
}

}  // namespace
}  // namespace postpics
