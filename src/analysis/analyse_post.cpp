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
// The object the forum's scripts read the post from; every post page defines it.
constexpr const char* kPageDataMarker = "PageData";

// The digits after "/p/" in the address the user typed; empty when it names no thread.
Text threadIdOfAddress(const Text& address) {
  const std::size_t marker = address.find("/p/");
  if (marker == Text::npos) return Text();
  const std::size_t start = marker + 3;
  return address.substr(start, address.find_first_not_of(kDigits, start) - start);
}

// The thread the page's own link names, over http as the forum always wrote it, else over https
// as it writes it today; empty when it links to neither.
Text threadIdOfSelfLink(const Text& page, const Text& forumHost) {
  for (const char* scheme : {"http://", "https://"}) {
    const Text id = allTextBetween(page, scheme + forumHost + "/p/", "\"");
    if (!id.empty()) return id;
  }
  return Text();
}

// A post page names its forum, links to itself or carries the page data; one with none of them
// (a verification page, a login page, an error page served with 200) is no post, whatever
// address it came from, and the typed address must not lend it a thread.
Text threadIdOfPost(const Text& page, const Text& forumName, const Text& typedAddress, const Text& forumHost) {
  const Text linked = threadIdOfSelfLink(page, forumHost);
  if (!linked.empty()) return linked;
  if (forumName.empty() && page.find(kPageDataMarker) == Text::npos) return Text();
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
  const Text title = allTextBetween(page, "<title>", "</title>");
  post.forumName = allTextBetween(page, "forum_name\":\"", "\"");
  // A page that never came names no thread, whatever the address promised.
  post.threadId = fetched.arrived ? threadIdOfPost(page, post.forumName, postAddress, context.forumHost) : Text();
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
    // never shows another post's pictures under this one's caption. A page that came but is no
    // post, or names no thread, has no album to ask for either.
    window.deleteAllRows();
    window.messageBox(fetched.arrived ? kNotAPostMessage : kPostNotFetchedMessage, MessageIcon::Error);
    return endLongCommand(window, fetched.arrived ? kNotAPostStatus : kPostNotFetchedStatus);
  }
  const ListingEnd end = listAlbum(context, post.threadId, urlEncode(post.forumName, false, true));
  endLongCommand(window, listingEndStatus(end, window.windowClosed() ? 0 : window.rowCount()));
}

}  // namespace postpics
