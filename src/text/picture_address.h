#pragma once
// What the picture list makes of an album address: the text it shows, and the picture id that
// pages the album, names the photo page and names the saved file.

#include "text/text_types.h"

namespace postpics {

// The forum's own picture addresses are 83 bytes: a 39-byte prefix ending in "/item/", the 40-byte
// picture id and ".jpg". An address that wraps one (a redirect whose src= holds it) ends in it and
// shows just those 83 bytes, as it always did.
inline constexpr int kPictureAddressLength = 83;

// The last kPictureAddressLength bytes of url where they form an address of their own (begin with
// "http://" or "https://"); otherwise the whole url, so that a signed query, a resized path or a
// host of another length is never cut into text that is no address.
Text listedPictureAddress(const Text& url);

// The path of an address: from the first "/" after "://" to the query or fragment. Empty for a
// text without "://", such as the "0" of a picture that came without address.
Text addressPath(const Text& address);

// The id of the picture an address names, from its path: the text between "/item/" and the next
// "." within one segment; where the path holds no such "/item/", its last segment up to the first
// ".". Empty when the address has no path or the path names no picture. Never holds a "/".
Text pictureIdOf(const Text& address);

// The extension of the path's last segment, from its last "." on (".jpg"); empty when it has none.
Text pictureExtensionOf(const Text& address);

}  // namespace postpics
