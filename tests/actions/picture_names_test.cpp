/*
 * Checks how a row's picture file name is built from its number and the picture's address, and how
 * folder names and UTF-8 text are cut to fit within one name. The file name is the number, "_" and
 * the last segment of the address, without its query, fragment or folders, turned from GBK into
 * the bytes on disk. Anything too long is cut at a whole character within 255 bytes.
 */
#include "actions/picture_names.h"

#include <gtest/gtest.h>

#include <string>

#include "actions/plain_name.h"
#include "text/rewrite.h"

namespace postpics {
namespace {

const Text kId = "0123456789abcdef0123456789abcdef01234567";
const Text kTie = "\xCC\xF9";                 // "贴" in GBK
const std::string kTieOnDisk = "\xE8\xB4\xB4";  // and on disk

TEST(PictureFileName, IsNumberIdAndExtensionWithoutQueryOrFolders) {
  struct Case {
    const char* shape;
    Text address;
    std::string name;
  };
  // 39 bytes of scheme, host and folders, then the 40-byte id and ".jpg", make 83 bytes; the name
  // keeps the last 44.
  const Text forumAddress = "https://tiebapic.exam.a/forum/pic/item/" + kId + ".jpg";
  const Case cases[] = {
      {"the 83-byte form: its last 44 bytes", forumAddress, "07_" + forumAddress.substr(39)},
      {"a signed query left out", "http://127.1:80/forum/pic/item/" + kId + ".jpg?tbpicau=2026-12-13-05_ab/cd",
       "07_" + kId + ".jpg"},
      {"the resized form", "http://h/forum/w=580/sign=c8e1d0c3/" + kId + ".jpg", "07_" + kId + ".jpg"},
      {"a fragment left out", forumAddress + "#a/b.png", "07_" + kId + ".jpg"},
      {"dots after /item/", "http://h/item/abc.def.png", "07_abc.png"},
      {"a Chinese name", "http://h/" + kTie + ".gif", "07_" + kTieOnDisk + ".gif"},
      {"no address", "0", "07_"},
  };
  // An address of "0" leaves no segment to take, so the name holds only the number and "_".
  for (const Case& c : cases) EXPECT_EQ(pictureFileName("07", c.address), c.name) << c.shape;
}

TEST(PictureFileName, AnOverlongIdIsShortenedAtACharacterAndKeepsItsExtension) {
  const std::string name = pictureFileName("0012", "http://h/pic/" + repeatText(100, kTie) + ".jpeg");

  // 255 bytes hold "0012_", 81 characters of three bytes and ".jpeg": 5 + 243 + 5 = 253.
  std::string expected = "0012_";
  for (int i = 0; i < 81; ++i) expected += kTieOnDisk;
  EXPECT_EQ(name, expected + ".jpeg");
  EXPECT_TRUE(isPlainName(name));
}

TEST(PictureFileName, AnOverlongExtensionIsCutWithTheRest) {
  const std::string name = pictureFileName("01", "http://h/pic/a." + std::string(300, 'x'));

  // "01_a." takes 5 bytes and leaves room for 250 of the 300 x's; the extension alone does not
  // fit, so it is cut like the rest of the name.
  EXPECT_EQ(name, "01_a." + std::string(250, 'x'));
}

TEST(PictureFolderName, FitsOneNameAtACharacterBoundary) {
  struct Case {
    const char* what;
    Text caption;
    std::string folder;
  };
  // Each GBK character is three bytes on disk, so 85 characters fill 255 bytes exactly. One
  // leading "a" pushes the last whole character out, giving 1 + 84 × 3 = 253 bytes.
  const Case cases[] = {
      {"short", "a " + kTie, "a " + kTieOnDisk},
      {"100 Chinese characters", repeatText(100, kTie), repeatText(85, kTieOnDisk)},
      {"exactly 255 bytes", repeatText(85, kTie), repeatText(85, kTieOnDisk)},
      {"one byte past", "a" + repeatText(85, kTie), "a" + repeatText(84, kTieOnDisk)},
      {"ASCII past the limit", std::string(300, 'z'), std::string(255, 'z')},
      {"empty stays empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureFolderName(c.caption), c.folder) << c.what;
}

TEST(ShortenedUtf8, NeverEndsInsideACharacter) {
  const std::string fourByte = "\xF0\x9F\x98\x80";  // an emoji
  struct Case {
    std::string text;
    std::size_t maxBytes;
    std::string shortened;
  };
  // A character is kept only if all its bytes fit: "a" and the four-byte emoji need 5 bytes, so a
  // limit of 4 leaves only "a".
  const Case cases[] = {
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {"a" + fourByte, 4, "a"},
      {"a" + fourByte, 5, "a" + fourByte},
      {fourByte, 3, ""},
      {kTieOnDisk + kTieOnDisk, 5, kTieOnDisk},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shortenedUtf8(c.text, c.maxBytes), c.shortened) << c.text << " " << c.maxBytes;
}

}  // namespace
}  // namespace postpics
