#pragma once
// One answer of the album interface, percent-decoded: the text the clipboard shows and the JSON
// document the listing reads its pictures from.

#include "analysis/json_document.h"
#include "text/text_types.h"

namespace postpics {

class AlbumPage {
 public:
  explicit AlbumPage(const Text& answer);

  // The decoded answer as GBK Text (urlDecode).
  const Text& text() const { return text_; }
  // Whether the answer parsed as JSON at all: an HTML page in its place is no album page.
  bool isJson() const { return document_ != nullptr; }
  // The answer's "data" member; nullptr when the answer did not parse or has none.
  const json_object* data() const;
  // jsonText of a node of this page, its strings in GBK.
  Text textOf(const json_object* node) const;

 private:
  Text text_;
  // An answer that urlDecode reads as UTF-8 is parsed before its conversion to GBK: a GBK
  // character whose second byte is a backslash (襖 is D2 5C) would otherwise escape the quote
  // after it, and the whole page would no longer parse.
  bool utf8Strings_ = false;
  JsonDocument document_;
};

}  // namespace postpics
