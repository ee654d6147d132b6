#pragma once
// The pictures of the local forum: their ids, their addresses and their bytes, all derived from
// the thread and the picture's number, so a test can say in advance what a download must save.

#include <cstddef>
#include <string>
#include <string_view>

namespace postpics::testsupport {

// The program keeps the rightmost 83 bytes of an album address: a 39-byte prefix ending in
// "/item/", the 40-digit picture id and a 4-byte extension.
constexpr std::size_t kPictureAddressLength = 83;
constexpr std::size_t kPictureAddressPrefixLength = 39;
constexpr std::size_t kPictureIdLength = 40;
constexpr std::string_view kPictureExtension = ".jpg";
// A picture saved from such an address is named after its number and the address's last 44
// bytes: the id and the extension.
constexpr std::size_t kSavedNameTailLength = kPictureIdLength + kPictureExtension.size();

// 40 lower-case hex digits, the same for the same thread and number (counted from 1).
std::string pictureId(std::string_view threadId, int number);

// "http://" + host + "/forum/p…p/item/" + id + ".jpg", padded to exactly 83 bytes, so the
// program's cut leaves it whole and it can be fetched from host as it stands. host is
// "127.0.0.1:<port>"; throws std::invalid_argument when it is too long to fit.
std::string pictureAddress(std::string_view host, std::string_view id);

// The path of that address on the server.
std::string picturePath(std::string_view host, std::string_view id);

// A small valid JPEG that carries id, followed by filler bytes made from id up to size bytes;
// never shorter than the JPEG itself (about 450 bytes).
std::string pictureBytes(std::string_view id, std::size_t size);

}  // namespace postpics::testsupport
