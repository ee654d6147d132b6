#include "analysis/analyse_post.h"

#include "analysis/album_listing.h"
#include "window/window_while_waiting.h"
#include "script/escape_decoding.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/url_coding.h"

namespace postpics {

Text httpGetGbkText(const Text& address, HttpExchange& exchange) {
  // httpGetText already stops at the first NUL; the conversion would stop there as well.
  return utf8ToGbk(httpGetText(address, exchange));
}

Text httpGetGbkText(const Text& address) {
  HttpExchange exchange;
  return httpGetGbkText(address, exchange);
}

void analysePost(CommandContext& context) {
  WindowServices& window = context.window;
  PostContext& post = context.post;
  window.lockControls(true);

  HttpExchange exchange;  // nothing supplied but the hook: a direct GET, as the page always was
  exchange.whileWaiting = keepWindowAlive(window);
  const Text page = httpGetGbkText(window.editText(), exchange);
  if (window.windowClosed()) return;
  post.threadId = allTextBetween(page, "http://" + context.forumHost + "/p/", "\"");
  const Text title = allTextBetween(page, "<title>", "</title>");
  post.forumName = allTextBetween(page, "forum_name\":\"", "\"");
  // Decoding a long name lets the window have its turns; once the user has closed it there is
  // nothing left to serve, and the command stops as soon as the decoding returns.
  post.forumName = unescapeText(post.forumName, [&window] {
    if (!window.windowClosed()) window.runPendingEvents();
  });
  if (window.windowClosed()) return;

  window.putOnClipboard(page);
  window.setCaption(title);
  listAlbum(context, post.threadId, urlEncode(post.forumName, false, true));
  if (window.windowClosed()) return;
  window.lockControls(false);
}

}  // namespace postpics
