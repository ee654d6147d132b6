#include "text/picture_address.h"

#include <gtest/gtest.h>

#include <string>

namespace postpics {
namespace {

const Text kId = "0123456789abcdef0123456789abcdef01234567";  // the forum's 40-digit ids
const Text kSign = "c8e1d0c3d5b4a69788796a5b4c3d2e1f";
// The forum's own form: "https://" + a 15-byte host + "/forum/pic/item/" + id + ".jpg".
const Text kForumAddress = "https://tiebapic.exam.a/forum/pic/item/" + kId + ".jpg";

struct AddressCase {
  const char* shape;
  Text url;  // as the album answer gives it, decoded
  Text listed;
  Text id;
  Text extension;
};

TEST(PictureAddress, ListsIdentifiesAndNamesEveryShapeTheForumSends) {
  // Guards the row data, since the 83-byte rule depends on kForumAddress being exactly that long.
  ASSERT_EQ(kForumAddress.size(), 83u);
  const Text signedQuery = "http://tiebapic.example.com/forum/pic/item/" + kId + ".jpg?tbpicau=2026-12-13-05_" + kSign;
  const Text resized = "http://tiebapic.example.com/forum/w=580/sign=" + kSign + "/" + kId + ".jpg";
  const Text withFragment = "https://tiebapic.exam.a/forum/pic/item/" + kId + ".jpg#photo";
  // Rows cover hosts longer and shorter than the forum's, signed queries, the resized form,
  // fragments, and paths where /item/ sits in a query or has no dot after it. Only the wrapper row
  // is cut, to its last 83 bytes.
  const AddressCase cases[] = {
      {"the 83-byte form", kForumAddress, kForumAddress, kId, ".jpg"},
      {"a wrapper ending in it", "https://w.example.com/safecheck?src=" + kForumAddress, kForumAddress, kId, ".jpg"},
      {"a longer host", "http://tiebapic.example.com.cn/forum/pic/item/" + kId + ".jpg",
       "http://tiebapic.example.com.cn/forum/pic/item/" + kId + ".jpg", kId, ".jpg"},
      {"a shorter host", "http://127.1/forum/pic/item/" + kId + ".jpg", "http://127.1/forum/pic/item/" + kId + ".jpg", kId,
       ".jpg"},
      {"a signed query", signedQuery, signedQuery, kId, ".jpg"},
      {"the resized form", resized, resized, kId, ".jpg"},
      {"a fragment", withFragment, withFragment, kId, ".jpg"},
      {"a query that holds /item/", "http://p.example/abc.png?u=/item/x.jpg", "http://p.example/abc.png?u=/item/x.jpg",
       "abc", ".png"},
      {"/item/ with dots after it", "http://p.example/item/abc.def.jpg", "http://p.example/item/abc.def.jpg", "abc",
       ".jpg"},
      {"/item/ without a dot after it", "http://p.example/item/abc", "http://p.example/item/abc", "", ""},
      {"/item/ with the dot a folder further", "http://p.example/item/a/b.c.jpg", "http://p.example/item/a/b.c.jpg",
       "b", ".jpg"},
      {"/item/ followed by dot segments", "http://p.example/item/../x.jpg", "http://p.example/item/../x.jpg", "",
       ".jpg"},
      {"a folder", "http://p.example/forum/pic/", "http://p.example/forum/pic/", "", ""},
      {"a host alone", "http://p.example", "http://p.example", "", ""},
      {"no address at all", "0", "0", "", ""},
      {"empty", "", "", "", ""},
      // GBK characters in the path: "/" and "." are never the second byte of one.
      {"a Chinese name", "http://p.example/\xCC\xF9\xB0\xC9.gif", "http://p.example/\xCC\xF9\xB0\xC9.gif",
       "\xCC\xF9\xB0\xC9", ".gif"},
  };
  for (const AddressCase& c : cases) {
    const Text listed = listedPictureAddress(c.url);
    EXPECT_EQ(listed, c.listed) << c.shape;
    // Id and extension are read from the listed address, so each row also tests them on what
    // listing leaves.
    EXPECT_EQ(pictureIdOf(listed), c.id) << c.shape;
    EXPECT_EQ(pictureExtensionOf(listed), c.extension) << c.shape;
  }
}

TEST(PictureAddress, KeepsTheLast83BytesOnlyWhenTheyBeginAnAddress) {
  struct Case {
    const char* what;
    Text url;
    Text listed;
  };
  // Its last 83 bytes do not begin with http, so it stays whole.
  const Text longPath = "https://p.example/" + std::string(70, 'a') + ".jpg";  // 92 bytes
  const Text overHttp = "x" + std::string("http://p.example/") + std::string(62, 'b') + ".jpg";
  ASSERT_EQ(overHttp.size(), 84u);
  const Case cases[] = {
      {"83 bytes whole", kForumAddress, kForumAddress},
      {"a longer address stays whole", longPath, longPath},
      {"one byte before http://", overHttp, overHttp.substr(1)},
      {"a cut beginning with HTTP:// in capitals is not taken", "x" + std::string("HTTP://p.example/") +
                                                                     std::string(62, 'b') + ".jpg",
       "x" + std::string("HTTP://p.example/") + std::string(62, 'b') + ".jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(listedPictureAddress(c.url), c.listed) << c.what;
}

TEST(AddressPath, RunsFromTheHostToTheQueryOrFragment) {
  struct Case {
    Text address;
    Text path;
  };
  // The path starts at the first / after the host and any port, and ends at the first ? or #. A ?
  // before any / leaves no path, and text without a scheme gives none.
  const Case cases[] = {
      {"http://h/a/b.jpg?x=1#y", "/a/b.jpg"},
      {"http://h/a/b.jpg#y?x=1", "/a/b.jpg"},
      {"http://h:8080/a", "/a"},
      {"http://h?x=/a", ""},
      {"http://h", ""},
      {"/a/b.jpg", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(addressPath(c.address), c.path) << c.address;
}

}  // namespace
}  // namespace postpics
