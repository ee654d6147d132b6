#include "analysis/analyse_post.h"

#include "analysis/album_listing.h"
#include "window/long_command.h"
#include "window/window_texts.h"
#include "script/escape_decoding.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/url_coding.h"

namespace postpics {

FetchedText httpGetGbkText(const Text& address, WindowServices& window) {
  FetchedText page = fetchText(address, window);
  // fetchText already stops at the first NUL; the conversion would stop there as well.
  page.text = utf8ToGbk(page.text);
  return page;
}

void analysePost(CommandContext& context) {
  WindowServices& window = context.window;
  PostContext& post = context.post;
  startLongCommand(window, kReadingPostStatus);

  const FetchedText fetched = httpGetGbkText(window.editText(), window);
  // Stopped before the page came: the list and the caption stay those of the last post.
  if (commandInterrupted(window)) return endLongCommand(window, kStoppedStatus);
  const Text& page = fetched.text;
  post.threadId = allTextBetween(page, "http://" + context.forumHost + "/p/", "\"");
  const Text title = allTextBetween(page, "<title>", "</title>");
  post.forumName = allTextBetween(page, "forum_name\":\"", "\"");
  // Decoding a long name lets the window have its turns; once the user has closed it or pressed
  // stop there is nothing left to serve, and the command stops as soon as the decoding returns.
  post.forumName = unescapeText(post.forumName, [&window] {
    if (!commandInterrupted(window)) window.runPendingEvents();
  });
  if (commandInterrupted(window)) return endLongCommand(window, kStoppedStatus);

  window.putOnClipboard(page);
  window.setCaption(title);
  if (!fetched.arrived) {
    // An album asked for with empty values lists nothing; the list is cleared all the same, so it
    // never shows another post's pictures under this one's (empty) caption.
    window.deleteAllRows();
    window.messageBox(kPostNotFetchedMessage, MessageIcon::Error);
    return endLongCommand(window, kPostNotFetchedStatus);
  }
  const ListingEnd end = listAlbum(context, post.threadId, urlEncode(post.forumName, false, true));
  endLongCommand(window, listingEndStatus(end, window.windowClosed() ? 0 : window.rowCount()));
}

}  // namespace postpics
