/*
 * Builds the extended attributes naming a saved picture's own address and its post's address, each
 * only when not empty.
 */
#include "actions/origin_attributes.h"

namespace postpics {

std::vector<FileAttribute> originAttributes(const Text& pictureAddress, const Text& postAddress) {
  std::vector<FileAttribute> attributes;
  if (!pictureAddress.empty()) attributes.push_back({kOriginUrlAttribute, fileSystemName(pictureAddress)});
  if (!postAddress.empty()) attributes.push_back({kReferrerUrlAttribute, fileSystemName(postAddress)});
  return attributes;
}

Text postAddress(const Text& forumHost, const Text& threadId) {
  // Either part missing gives no address, so originAttributes drops the referrer.
  if (forumHost.empty() || threadId.empty()) return Text();
  return "https://" + forumHost + "/p/" + threadId;
}

}  // namespace postpics
