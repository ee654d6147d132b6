/*
 * Keeps one album answer as GBK text and as a JSON document, parsed before GBK conversion when the
 * answer reads as UTF-8.
 */
#include "analysis/album_page.h"

#include <json-c/json.h>

#include "analysis/json_text.h"
#include "text/codepage.h"
#include "text/url_coding.h"

namespace postpics {

AlbumPage::AlbumPage(const Text& answer)
    : text_(urlDecode(answer)),
      utf8Strings_(decodesAsUtf8(answer)),
      document_(parseJson(utf8Strings_ ? percentDecodeRaw(answer) : text_)) {}

const json_object* AlbumPage::data() const { return jsonMember(document_.get(), "data"); }

Text AlbumPage::textOf(const json_object* node) const {
  // Only strings of a UTF-8 parse still need converting to GBK.
  if (utf8Strings_ && json_object_is_type(node, json_type_string)) return utf8ToGbk(jsonText(node));
  return jsonText(node);
}

}  // namespace postpics
