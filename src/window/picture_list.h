#pragma once
// Where the picture actions find things: the columns of the picture list, and the layout of
// the picture addresses the album listing stores there (83 bytes: a 39-byte prefix ending in
// "/item/", the 40-byte picture id, a 4-byte extension with its dot).

namespace postpics {

inline constexpr int kNoSelectedRow = -1;
inline constexpr int kColumnCount = 3;    // "id", "图片地址", "状态"
inline constexpr int kAddressColumn = 1;  // "图片地址"
inline constexpr int kStatusColumn = 2;   // "状态", the download mark

// The photo page names a picture by its id: bytes 40 to 79 of the address.
inline constexpr int kPictureIdStart = 40;
inline constexpr int kPictureIdLength = 40;
// A saved picture is named after the id with its extension: the address's last 44 bytes.
inline constexpr int kPictureFileNameLength = 44;

}  // namespace postpics
