#pragma once
// Where a saved picture came from, kept with the file in the extended attributes freedesktop.org
// names for it, as wget --xattr, curl --xattr and browsers' downloads write them: file managers
// show the address ("Downloaded From"), and a picture copied out of its folder still says which
// post it belongs to.

#include <vector>

#include "actions/file_system.h"
#include "text/text_types.h"

namespace postpics {

inline constexpr const char* kOriginUrlAttribute = "user.xdg.origin.url";
inline constexpr const char* kReferrerUrlAttribute = "user.xdg.referrer.url";

// The picture's own address, and the address of the post that shows it; the attributes of those
// that are not empty, UTF-8 as names on disk are.
std::vector<FileAttribute> originAttributes(const Text& pictureAddress, const Text& postAddress);

// The post's address on the forum host: "https://" + forumHost + "/p/" + threadId, the form its
// pages link to themselves by; empty while no post is known.
Text postAddress(const Text& forumHost, const Text& threadId);

}  // namespace postpics
