/*
 * Times the Analyse command and download all through the latency relay, against curl fetching the
 * same addresses through it, and counts the connections each postpics run opens. analysedRows runs
 * Analyse from the post page address in the edit box. The listing part takes curl's addresses from
 * every request the server recorded during one untimed run, the post page included. The download
 * part uses DownloadSides for both sides. measureLongLink runs the listing and then the download,
 * and clears the request log at the end.
 */
#include "bench/long_link_case.h"

#include <stdexcept>

#include "analysis/analyse_post.h"
#include "window/memory_window.h"
#include "bench/download_sides.h"

namespace postpics::bench {
namespace {

// The edit box holds the post page address, as a user would type it, and Analyse starts from
// there.
int analysedRows(const LongLinkForum& forum) {
  MemoryWindow window;
  window.setEditText(forum.postPageAddress());
  PostContext post;
  CommandContext context{window, post, forum.host()};
  analysePost(context);
  return window.rowCount();
}

// The connections the relay saw during one run of side, from cold.
int connectionsOfOneRun(const LongLinkForum& forum, const TimedSide& side) {
  // The relay's count only grows over its life, so the difference before and after one run gives
  // that run's connections.
  const int before = forum.relay().connectionCount();
  timedRunFromCold(side);
  return forum.relay().connectionCount() - before;
}

RoundTripFigures listingOverTheLink(testsupport::ForumSite& site, const LongLinkForum& forum, const CurlTrust& trust,
                                    int runs) {
  int rows = 0;
  const TimedSide postpics{[&] { rows = analysedRows(forum); },
                           [&] {
                             if (rows != forum.listedPictures()) {
                               throw std::runtime_error("the listing over the link gave " + std::to_string(rows) + " rows");
                             }
                           }};
  // A first run, untimed, gives the addresses curl asks for: the page, then the album pages.
  site.server().clearRequests();
  RoundTripFigures figures;
  // The untimed first run is also the one whose relay connections are counted.
  figures.postpicsConnections = connectionsOfOneRun(forum, postpics);
  std::vector<std::string> addresses;
  // requests() holds every request, not just the album ones, so the post page is also among curl's
  // addresses.
  for (const auto& request : site.server().requests()) addresses.push_back("https://" + forum.host() + request.target);
  const auto curlSide = [&](CurlConnections connections) {
    return TimedSide{[&, connections] { curlFetchIntoMemory(addresses, trust.peer(connections)); }};
  };
  // Here curl per address fetches every address, so the two counts are equal.
  figures.requests = figures.perAddressRequests = static_cast<int>(addresses.size());
  figures.times = timeBothSides(runs, postpics, curlSide(CurlConnections::OneKept));
  figures.curlPerAddress = timeRuns(runs, curlSide(CurlConnections::NewPerAddress));
  site.server().clearRequests();
  return figures;
}

RoundTripFigures downloadOverTheLink(const LongLinkForum& forum, const LongLinkCase& longLink, int runs) {
  DownloadSides sides(forum.download(), forum.pictureAddresses(), forum.host(), longLink.scratch, "long-link");
  const TimedSide postpics = sides.postpics();
  RoundTripFigures figures;
  figures.postpicsConnections = connectionsOfOneRun(forum, postpics);
  figures.requests = static_cast<int>(forum.pictureAddresses().size());
  figures.times = timeBothSides(runs, postpics, sides.curl(longLink.curlTrust.peer(CurlConnections::OneKept)));
  // With perAddressPictures 20 and 100 pictures, 20 are fetched; with 8 pictures, all 8.
  figures.perAddressRequests = std::min(longLink.perAddressPictures, figures.requests);
  figures.curlPerAddress = timeRuns(
      runs, sides.curl(longLink.curlTrust.peer(CurlConnections::NewPerAddress), figures.perAddressRequests));
  return figures;
}

}  // namespace

LongLinkFigures measureLongLink(testsupport::ForumSite& site, const LongLinkForum& forum, const LongLinkCase& longLink,
                                int runs) {
  LongLinkFigures figures;
  figures.roundTripSeconds = forum.roundTripSeconds();
  figures.listing = listingOverTheLink(site, forum, longLink.curlTrust, runs);
  figures.download = downloadOverTheLink(forum, longLink, runs);
  site.server().clearRequests();
  return figures;
}

}  // namespace postpics::bench
