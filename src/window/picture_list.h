#pragma once
// Where the picture actions find things: the columns of the picture list. What an address in
// it names (picture id, file name) is text/picture_address.h's to say.

namespace postpics {

inline constexpr int kNoSelectedRow = -1;
inline constexpr int kColumnCount = 3;    // "id", "图片地址", "状态"
inline constexpr int kAddressColumn = 1;  // "图片地址"
inline constexpr int kStatusColumn = 2;   // "状态", the download mark

// The download marks.
inline constexpr const char* kSavedMark = "\xA1\xCC";   // "√"
inline constexpr const char* kFailedMark = "\xA1\xC1";  // "×"

}  // namespace postpics
