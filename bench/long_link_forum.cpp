#include "bench/long_link_forum.h"

#include "support/forum_pages.h"

namespace postpics::bench {
namespace {

constexpr char kAnalysedThread[] = "8200000004";
constexpr char kDownloadedThread[] = "8200000005";
// The listing reads addresses only, so small pictures keep the server's set-up short.
constexpr std::size_t kUnfetchedPictureSize = 1024;

std::string secureAddressOf(const std::string& host) { return "https://" + host; }

}  // namespace

LongLinkForum::LongLinkForum(testsupport::ForumSite& site, std::chrono::milliseconds oneWayDelay,
                             const LongLinkPosts& posts)
    : relay_(site.server().port(), oneWayDelay), listedPictures_(posts.pictures) {
  testsupport::PostScenario analysed{.threadId = kAnalysedThread,
                                     .pictureCount = posts.pictures,
                                     .pictureSize = kUnfetchedPictureSize};
  // The page names the thread by the host the program asked, the relay's.
  analysed.pageText = testsupport::postPage(relay_.host(), analysed);
  site.publish(analysed);
  postPageAddress_ = secureAddressOf(relay_.host()) + "/p/" + kAnalysedThread;

  download_ = publishDownloadablePost(site, kDownloadedThread, posts.pictures, posts.pictureSize);
  pictureAddresses_ = pictureAddressesAt(site, download_, secureAddressOf(relay_.host()));
}

}  // namespace postpics::bench
