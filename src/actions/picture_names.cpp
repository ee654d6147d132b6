/*
 * Derives the folder name and each picture's file name, cutting them to kMaxNameBytes through
 * shortenedUtf8 so no UTF-8 character is split.
 */
#include "actions/picture_names.h"

#include "actions/file_system.h"
#include "actions/plain_name.h"
#include "text/picture_address.h"

namespace postpics {

namespace {

bool isContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string shortenedUtf8(const std::string& utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8;
  // Two 3-byte characters with maxBytes 4: utf8[4] continues the second, utf8[3] starts it, so 3
  // bytes remain.
  std::size_t end = maxBytes;
  // The byte at end starts the first character left out; step back while it continues one.
  while (end > 0 && isContinuationByte(utf8[end])) --end;
  return utf8.substr(0, end);
}

std::string pictureFolderName(const Text& caption) {
  return shortenedUtf8(fileSystemName(caption), kMaxNameBytes);
}

std::string pictureFileName(const Text& paddedNumber, const Text& address) {
  const std::string prefix = fileSystemName(paddedNumber + "_");
  const std::string id = fileSystemName(pictureIdOf(address));
  const std::string extension = fileSystemName(pictureExtensionOf(address));
  const std::size_t fixed = prefix.size() + extension.size();
  // Only when number and extension alone overflow is the extension cut; otherwise only the id
  // shrinks.
  if (fixed > kMaxNameBytes) return shortenedUtf8(prefix + id + extension, kMaxNameBytes);
  return prefix + shortenedUtf8(id, kMaxNameBytes - fixed) + extension;
}

}  // namespace postpics
