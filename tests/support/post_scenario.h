#pragma once
// One post of the local forum and the ways its album and pictures misbehave, set per test.
// Texts are UTF-8, as the real forum sends them.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace postpics::testsupport {

// What the album answer listing the pictures after albumFaultAfterPicture gets instead of its page.
enum class AlbumFault {
  None,
  EmptyImages,    // "images":[]
  MissingImages,  // data without "images"
  NotJson,        // an HTML error page with status 200
  NotFound,       // 404
  ServerError,    // 500
  CutBody,        // the right answer, its connection broken halfway through
};

enum class AlbumEncoding {
  Json,                     // the JSON text as it is
  PercentEncoded,           // every byte of the JSON as %XX, upper-case digits
  PercentEncodedLowerCase,  // the same with lower-case digits (%e4)
};

enum class PictureAnswer {
  Picture,      // the bytes of pictureBytes(), image/jpeg
  Empty,        // 200 with an empty body
  NotFound,     // 404
  ServerError,  // 500
  CutBody,      // half the picture, then the connection breaks
  Stall,        // the headers, then nothing until the client gives up or the server stops
};

struct PostScenario {
  // The post page, at "/p/" + threadId.
  std::string threadId = "8100000001";
  std::string title = "【图片】春日花园随拍_摄影吧";
  // Written into the page as \u escapes after forum_name":" and checked against the album
  // request's percent-encoded "word".
  std::string forumName = "摄影";
  // Served at "/p/" + threadId instead of the page made from the values above.
  std::optional<std::string> pageText{};

  // The album interface: the answer to pic_id=X lists the pictures after X (pic_id=0: from the
  // first), pageSize of them (firstPageSize for pic_id=0, when not 0); the answer after the
  // last picture has an empty "images".
  int pictureCount = 25;
  // The pictures the album lists, in order, by the number each was made with (its id and bytes
  // are those of that number): a thread that has changed since it was first published, with a
  // picture deleted, two swapped or more added. Empty: 1 to pictureCount; otherwise it sets
  // pictureCount.
  std::vector<int> pictureNumbers{};
  int pageSize = 10;
  int firstPageSize = 0;
  std::optional<long long> total{};  // data.total; pictureCount when not set
  bool omitTotal = false;            // no data.total at all
  // Another member of data. Chinese here puts "%E" into a percent-encoded answer; a character
  // GBK lacks (an emoji) tests the conversion of the whole answer.
  std::string albumTitle = "春日花园随拍";
  AlbumEncoding encoding = AlbumEncoding::Json;
  AlbumFault albumFault = AlbumFault::None;
  int albumFaultAfterPicture = 0;  // 0: the first answer; pictureCount: the closing one
  // The answer after the last picture lists that picture again, for ever.
  bool endlessLastPicture = false;
  // Put before each 83-byte address in "url", as the real forum's longer addresses are.
  std::string addressPrefix{};

  // The pictures.
  std::size_t pictureSize = 100 * 1024;
  std::map<int, PictureAnswer> pictureAnswers{};  // by number from 1; the others get Picture
};

}  // namespace postpics::testsupport
