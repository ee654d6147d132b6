#pragma once
// The local forum as seen over a long link: the relay in front of it, a post to analyse (its page
// and album asked for through the relay over HTTPS) and a post whose pictures download all
// fetches through the relay over HTTPS.

#include <chrono>
#include <string>
#include <vector>

#include "bench/latency_relay.h"
#include "bench/saved_pictures.h"
#include "support/forum_site.h"

namespace postpics::bench {

struct LongLinkPosts {
  int pictures = 0;  // of each post; the analysed one lists them ten a page
  std::size_t pictureSize = 0;
};

class LongLinkForum {
 public:
  LongLinkForum(testsupport::ForumSite& site, std::chrono::milliseconds oneWayDelay, const LongLinkPosts& posts);

  const LatencyRelay& relay() const { return relay_; }
  // The forum host the commands are given: the relay's.
  std::string host() const { return relay_.host(); }
  double roundTripSeconds() const { return std::chrono::duration<double>(relay_.roundTrip()).count(); }

  // What the edit box holds for the analysed post, and how many rows its listing gives.
  const std::string& postPageAddress() const { return postPageAddress_; }
  int listedPictures() const { return listedPictures_; }
  // The post to download and its picture addresses through the relay, in album order.
  const DownloadablePost& download() const { return download_; }
  const std::vector<std::string>& pictureAddresses() const { return pictureAddresses_; }

 private:
  LatencyRelay relay_;
  std::string postPageAddress_;
  int listedPictures_;
  DownloadablePost download_;
  std::vector<std::string> pictureAddresses_;
};

}  // namespace postpics::bench
