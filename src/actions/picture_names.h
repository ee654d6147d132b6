#pragma once
// The names a download gives on disk: the folder after the post's title, and each picture's file
// after its row number and picture id. Both are UTF-8, as Linux names are, and short enough for
// one name (kMaxNameBytes); whether they are plain names is isPlainName's to say.

#include <cstddef>
#include <string>

#include "text/text_types.h"

namespace postpics {

// utf8 cut to at most maxBytes, never inside a character: a title of 100 Chinese characters is
// 300 bytes, more than a name holds.
std::string shortenedUtf8(const std::string& utf8, std::size_t maxBytes);

// The caption's name on disk, shortened to fit. The same title always gives the same name, so a
// second download goes into the first one's folder.
std::string pictureFolderName(const Text& caption);

// paddedNumber + "_" + the address's picture id + the extension of its last path segment: never
// a query or a "/". For the forum's 83-byte addresses this is the number and the address's last
// 44 bytes. A name past kMaxNameBytes loses the end of its id and keeps its extension.
std::string pictureFileName(const Text& paddedNumber, const Text& address);

}  // namespace postpics
