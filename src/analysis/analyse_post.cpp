#include "analysis/analyse_post.h"

#include "analysis/album_listing.h"
#include "window/long_command.h"
#include "window/command_results.h"
#include "window/window_texts.h"
#include "script/escape_decoding.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/url_coding.h"

namespace postpics {

namespace {

constexpr std::string_view kDigits = "0123456789";

// The digits after "/p/" in the address the user typed; empty when it names no thread.
Text threadIdOfAddress(const Text& address) {
  const std::size_t marker = address.find("/p/");
  if (marker == Text::npos) return Text();
  const std::size_t start = marker + 3;
  return address.substr(start, address.find_first_not_of(kDigits, start) - start);
}

// The page's own link to the thread names it, over http as the forum always wrote it, else over
// https as it writes it today; a page that links to neither leaves the address the user typed.
Text threadIdOf(const Text& page, const Text& typedAddress, const Text& forumHost) {
  for (const char* scheme : {"http://", "https://"}) {
    const Text id = allTextBetween(page, scheme + forumHost + "/p/", "\"");
    if (!id.empty()) return id;
  }
  return threadIdOfAddress(typedAddress);
}

}  // namespace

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

  const Text postAddress = window.editText();
  const FetchedText fetched = httpGetGbkText(postAddress, window);
  // Stopped before the page came: the list and the caption stay those of the last post.
  if (commandInterrupted(window)) return endLongCommand(window, kStoppedStatus);
  const Text& page = fetched.text;
  // A page that never came names no thread, whatever the address promised.
  post.threadId = fetched.arrived ? threadIdOf(page, postAddress, context.forumHost) : Text();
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
  if (!fetched.arrived || post.threadId.empty()) {
    // An album asked for with empty values lists nothing; the list is cleared all the same, so it
    // never shows another post's pictures under this one's caption. A page that came but names no
    // thread (a verification page, another page of the forum) has no album to ask for either.
    window.deleteAllRows();
    window.messageBox(fetched.arrived ? kNotAPostMessage : kPostNotFetchedMessage, MessageIcon::Error);
    return endLongCommand(window, fetched.arrived ? kNotAPostStatus : kPostNotFetchedStatus);
  }
  const ListingEnd end = listAlbum(context, post.threadId, urlEncode(post.forumName, false, true));
  endLongCommand(window, listingEndStatus(end, window.windowClosed() ? 0 : window.rowCount()));
}

}  // namespace postpics
