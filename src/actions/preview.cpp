#include "actions/preview.h"

#include "window/picture_list.h"
#include "text/picture_address.h"
#include "text/rewrite.h"

namespace postpics {

namespace {

// The forum's own page of one picture. Nothing is escaped here: the forum name goes in as its
// raw GBK bytes, and the window encodes what an address cannot carry when it hands it over.
Text photoPageAddress(const Text& forumHost, const PostContext& post, const Text& pictureAddress) {
  const Text pictureId = pictureIdOf(pictureAddress);
  return concatText({"http://", forumHost, "/photo/p?kw=", post.forumName, "&flux=1&tid=", post.threadId,
                     "&pic_id=", pictureId, "&pn=1&fp=2&see_lz=0"});
}

}  // namespace

void previewPicture(CommandContext& context) {
  const int row = context.window.selectedRow();
  if (row == kNoSelectedRow) return;
  const Text pictureAddress = context.window.cellText(row, kAddressColumn);
  openInBrowser(context.window, photoPageAddress(context.forumHost, context.post, pictureAddress));
}

void openRowUrl(CommandContext& context) {
  const int row = context.window.selectedRow();
  if (row == kNoSelectedRow) return;
  openInBrowser(context.window, context.window.cellText(row, kAddressColumn));
}

void openInBrowser(WindowServices& window, const Text& address) {
  window.openInShell(address);
}

}  // namespace postpics
