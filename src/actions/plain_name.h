#pragma once
// Whether a name taken from the forum (a post title, the tail of a picture address) can be used as
// one folder or file name inside the program's folder, and never as a way out of it.

#include <string_view>

namespace postpics {

// Linux refuses longer names.
inline constexpr std::size_t kMaxNameBytes = 255;

// utf8Name is the name as it goes to disk. True for one plain name: not empty, not "." or "..",
// no "/" or "\", no control character, none of : * ? " < > |, at most kMaxNameBytes bytes. The
// characters Windows refuses are refused here too, so a saved folder can be copied there as is.
bool isPlainName(std::string_view utf8Name);

}  // namespace postpics
