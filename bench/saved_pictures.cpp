/*
 * Sets up benchmark posts on the local forum and checks what a download left behind. Publishing a
 * post generates its pictures once and registers one handler per picture that replies from a
 * shared vector of bodies. It also records the name each picture should be saved under.
 * showListedPictures fills a window as a listing would, and the expect functions throw at the
 * first row or file that does not match.
 */
#include "bench/saved_pictures.h"

#include <algorithm>
#include <stdexcept>

#include "actions/download_all.h"
#include "window/picture_list.h"
#include "bench/whole_file.h"
#include "support/forum_pictures.h"
#include "support/status_marks.h"
#include "text/codepage.h"
#include "text/numbers.h"

namespace postpics::bench {
namespace {

using testsupport::ForumSite;
using testsupport::kSaved;
using testsupport::PublishedPost;

std::vector<std::string> savedFileNames(const PublishedPost& post) {
  // The pad width is the digit count of the picture total: 310 addresses give width 3, so the
  // first picture gets "001_" followed by the address's last kSavedNameTailLength characters.
  const int totalLength = static_cast<int>(std::to_string(post.pictureAddresses.size()).size());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < post.pictureAddresses.size(); ++i) {
    const std::string& address = post.pictureAddresses[i];
    const std::string tail = address.substr(address.size() - testsupport::kSavedNameTailLength);
    names.push_back(zeroPad(static_cast<int>(i) + 1, totalLength) + "_" + tail);
  }
  return names;
}

std::shared_ptr<const std::vector<std::string>> servePicturesFromMemory(ForumSite& site, const PublishedPost& post) {
  auto bodies = std::make_shared<std::vector<std::string>>();
  for (std::size_t i = 0; i < post.pictureIds.size(); ++i) bodies->push_back(post.pictureBody(static_cast<int>(i) + 1));
  // Made const and shared once filled, so every handler and the caller hold the same bodies for as
  // long as any holder lives.
  const std::shared_ptr<const std::vector<std::string>> pictures = std::move(bodies);
  for (std::size_t i = 0; i < post.pictureIds.size(); ++i) {
    site.server().handle(testsupport::picturePath(site.host(), post.pictureIds[i]),
                         [pictures, i](const testsupport::RecordedRequest&) {
                           return testsupport::Reply::text((*pictures)[i], "image/jpeg");
                         });
  }
  return pictures;
}

}  // namespace

DownloadablePost publishDownloadablePost(ForumSite& site, const std::string& threadId, int pictures,
                                         std::size_t pictureSize) {
  DownloadablePost downloadable;
  downloadable.post = site.publish({.threadId = threadId, .pictureCount = pictures, .pictureSize = pictureSize});
  downloadable.pictures = servePicturesFromMemory(site, downloadable.post);
  downloadable.fileNames = savedFileNames(downloadable.post);
  return downloadable;
}

std::vector<std::string> pictureAddressesAt(const ForumSite& site, const DownloadablePost& post,
                                            const std::string& schemeAndHost) {
  std::vector<std::string> addresses;
  for (const std::string& id : post.post.pictureIds) {
    addresses.push_back(schemeAndHost + testsupport::picturePath(site.host(), id));
  }
  return addresses;
}

void showListedPictures(WindowServices& window, PostContext& context, const std::string& title,
                        const std::vector<std::string>& addresses) {
  window.deleteAllRows();
  window.setCaption(utf8ToGbk(title));
  for (const std::string& address : addresses) {
    // The row number is taken before the append, so an emptied list gets rows numbered 1, 2, 3 and
    // so on.
    window.setCellText(window.appendRow(toText(window.rowCount() + 1)), kAddressColumn, address);
  }
  context.pictureTotal = toText(static_cast<int>(addresses.size()));
}

void expectAllMarkedSaved(const WindowServices& window) {
  for (int row = 0; row < window.rowCount(); ++row) {
    if (window.cellText(row, kStatusColumn) != kSaved) {
      throw std::runtime_error("row " + std::to_string(row + 1) + " was not marked saved");
    }
  }
}

void expectPictures(const DownloadablePost& post, const std::filesystem::path& folder, std::size_t pictures) {
  // Checks only the first pictures files, capped at the names known, so 0 checks nothing and a
  // larger count checks every file.
  for (std::size_t i = 0; i < std::min(pictures, post.fileNames.size()); ++i) {
    if (wholeFile(folder / post.fileNames[i]) != (*post.pictures)[i]) {
      throw std::runtime_error((folder / post.fileNames[i]).string() + " does not hold the picture's bytes");
    }
  }
}

}  // namespace postpics::bench
