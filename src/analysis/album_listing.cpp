#include "analysis/album_listing.h"

#include <optional>
#include <unordered_set>

#include "window/picture_list.h"
#include "analysis/album_page.h"
#include "analysis/page_fetch.h"
#include "window/long_command.h"
#include "window/window_texts.h"
#include "script/script_engine.h"
#include "text/picture_address.h"
#include "text/numbers.h"

namespace postpics {

namespace {

const Text kFirstPictureId = "0";  // asks the album for the thread's first pictures

Text albumRequestAddress(const Text& forumHost, const Text& encodedForumName, const Text& threadId,
                         const Text& pictureId) {
  return "https://" + forumHost + "/mo/q/album?word=" + encodedForumName + "&tid=" + threadId +
         "&pic_id=" + pictureId +
         "&see_lz=0&direction=0&around=10&img_width=263&img_height=2000&img_quality=100&_=" +
         currentTimeMillis();
}

Text pictureAddress(const AlbumPage& page, const json_object* images, std::size_t index) {
  return listedPictureAddress(page.textOf(jsonMember(jsonElement(images, index), "url")));
}

}  // namespace

ListingEnd listAlbum(CommandContext& context, const Text& threadId, const Text& encodedForumName) {
  WindowServices& window = context.window;
  std::optional<AlbumPage> page;
  window.deleteAllRows();
  Text pictureId = kFirstPictureId;
  int rowNumber = 0;
  int pagesRead = 0;
  // Ids of the pictures that ended the pages so far. A page ending on one of them again shows an
  // album that went back instead of on: its rows are listed already, and following it would ask
  // for the same pages for ever.
  std::unordered_set<Text> pageEndIds;

  while (!pictureId.empty()) {
    const Text address = albumRequestAddress(context.forumHost, encodedForumName, threadId, pictureId);
    page.reset();  // at most one page's document is held at a time
    const FetchedText answer = fetchText(address, window);
    if (commandInterrupted(window)) return ListingEnd::Stopped;
    ++pagesRead;
    page.emplace(answer.text);
    const json_object* images = jsonMember(page->data(), "images");
    const std::size_t count = jsonArrayLength(images);
    window.putOnClipboard(page->text());

    const Text nextId = count > 0 ? pictureIdOf(pictureAddress(*page, images, count - 1)) : Text();
    const bool albumWentBack = pageEndIds.contains(nextId);
    for (std::size_t index = 0; index < count && !albumWentBack; ++index) {
      ++rowNumber;
      const int row = window.appendRow(toText(rowNumber));
      window.setCellText(row, kAddressColumn, pictureAddress(*page, images, index));
      window.showStatus(listingStatus(pagesRead, rowNumber));
      window.runPendingEvents();
      if (commandInterrupted(window)) return ListingEnd::Stopped;
    }

    pictureId = albumWentBack ? Text() : nextId;
    pageEndIds.insert(nextId);
    // Compares the running row number, not the page: only a listing that has exactly one row so
    // far records the total (the file-number width of download all depends on this).
    if (rowNumber == 1) context.post.pictureTotal = page->textOf(jsonMember(page->data(), "total"));
    // A page that never came, or came as something other than JSON (a busy or verification page
    // served with 200), lists nothing and ends the listing; what is listed stays, but only the
    // user can tell it from the whole thread, so they are told.
    if (!answer.arrived || !page->isJson()) {
      window.messageBox(incompleteListMessage(rowNumber), MessageIcon::Error);
      return ListingEnd::Incomplete;
    }
  }
  if (rowNumber == 0) window.messageBox(kNoPicturesMessage, MessageIcon::Information);
  return ListingEnd::Complete;
}

}  // namespace postpics
