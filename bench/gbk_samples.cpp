#include "bench/gbk_samples.h"

#include <random>
#include <vector>

#include "support/forum_pages.h"
#include "support/forum_pictures.h"
#include "support/post_scenario.h"
#include "text/codepage.h"

namespace postpics::bench {
namespace {

// Fixed, so every run of the benchmarks searches the same page.
constexpr unsigned kSeed = 20240229;

// HTML between the runs of characters, as a post page is made of.
const char* const kAsciiPieces[] = {
    "<div class=\"d_post_content j_d_post_content\">",
    "</div>\n<span class=\"tail-info\">2024-03-01 12:34</span>",
    "<a href=\"/home/main?un=abc&ie=utf-8\" target=\"_blank\">",
    "<img class=\"BDE_Image\" src=\"https://imgsa.example.com/forum/pic/item/abc.jpg\">",
    "<li class=\"l_reply_num\">reply 1234</li>\n",
};

// One double-byte GBK character. A quarter of them come from GBK's extension, whose trail bytes
// 0x40..0x7E are ASCII letters and signs ('f', '"', ':' among them).
void appendGbkCharacter(Text& page, std::minstd_rand& random) {
  const bool extension = random() % 4 == 0;
  const unsigned lead = extension ? 0x81 + random() % 0x20 : 0xB0 + random() % 0x48;
  const unsigned trail = extension ? 0x40 + random() % 0x3F : 0xA1 + random() % 0x5E;
  page += static_cast<char>(lead);
  page += static_cast<char>(trail);
}

}  // namespace

Text gbkPage(std::size_t size) {
  const Text ending = Text("<script>var PageData = {\"forum\":{\"id\":52,") + kForumNameMarker + kForumNameValue +
                      "\"},\"thread\":{\"thread_id\":\"8100000001\"}};</script>\n</body></html>\n";
  std::minstd_rand random(kSeed);
  Text page;
  page.reserve(size);
  while (page.size() + ending.size() < size) {
    page += kAsciiPieces[random() % std::size(kAsciiPieces)];
    for (unsigned characters = 8 + random() % 40; characters > 0; --characters) appendGbkCharacter(page, random);
  }
  page.resize(size - ending.size(), ' ');
  // A cut in the middle of a character would swallow the first byte of the ending.
  page.back() = ' ';
  return page + ending;
}

Bytes utf8Page(std::size_t size) {
  // The page grows in UTF-8 (three bytes for each double-byte character); it is cut back before
  // a tag, where no character can be split.
  Bytes page = gbkToUtf8(gbkPage(size));
  page.resize(page.rfind('<', size));
  return page;
}

Text percentEncodedAlbumAnswer(std::size_t size) {
  using namespace testsupport;
  PostScenario post;
  post.albumTitle = "春日花园随拍，一共很多张图片";
  std::vector<std::string> ids;
  std::vector<std::string> urls;
  Text encoded;
  // Encoded anew only every ten pictures: close enough to size, without encoding at every step.
  for (int number = 1; encoded.size() < size; ++number) {
    ids.push_back(pictureId(post.threadId, number));
    urls.push_back(pictureAddress("127.0.0.1:8080", ids.back()));
    if (number % 10 == 0) encoded = percentEncoded(albumAnswer(post, ids, urls, true), false);
  }
  return encoded;
}

Text escapedForumName(int characters) {
  static const char* const kEscapes[] = {"\\u6444", "\\u5f71", "\\u82b1", "\\u56ed", "\\u968f", "\\u62cd"};
  Text name;
  for (int i = 0; i < characters; ++i) name += kEscapes[i % std::size(kEscapes)];
  return name;
}

}  // namespace postpics::bench
