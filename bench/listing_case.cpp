/*
 * Measures the album listing over loopback HTTPS against curl fetching the same pages, and the
 * listing's peak memory in a process of its own. publishAlbum puts a thread on the site, and
 * listedRows runs listAlbum into a fresh in-memory window. measureListing takes curl's addresses
 * from the requests that one untimed listing made, so both sides ask for the same pages.
 * measureListingMemory starts this program again with kListingMemoryOption, so listForPeakMemory
 * runs alone and prints its rows and VmHWM figures for the parent to read back. The site's request
 * log is cleared around each measure so no case sees another's requests.
 */
#include "bench/listing_case.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "analysis/album_listing.h"
#include "window/memory_window.h"
#include "bench/child_process.h"
#include "bench/curl_baseline.h"
#include "bench/extra_trust.h"
#include "bench/peak_memory.h"
#include "support/forum_pages.h"
#include "web/transfer_settings.h"

namespace postpics::bench {
namespace {

using testsupport::ForumSite;
using testsupport::PostScenario;
using testsupport::PublishedPost;

// Each measure publishes under its own thread id, so the timed album and the memory album stay
// apart on the site.
constexpr char kListingThread[] = "8200000001";
constexpr char kMemoryThread[] = "8200000002";
// The listing reads addresses only, so small pictures keep the server's set-up short.
constexpr std::size_t kUnfetchedPictureSize = 1024;

// The forum name as the Analyse command hands it on: its UTF-8 bytes percent-encoded.
Text encodedForumName(const PostScenario& scenario) {
  return testsupport::percentEncoded(scenario.forumName, false);
}

PublishedPost publishAlbum(ForumSite& site, const char* threadId, int pictures, int pageSize) {
  return site.publish({.threadId = threadId,
                       .pictureCount = pictures,
                       .pageSize = pageSize,
                       .pictureSize = kUnfetchedPictureSize});
}

// A new window and post for every call, so each run starts with no rows and the count is that
// run's alone.
int listedRows(const Text& host, const Text& threadId, const Text& encodedName) {
  MemoryWindow window;
  PostContext post;
  CommandContext context{window, post, host};
  listAlbum(context, threadId, encodedName);
  return window.rowCount();
}

void expectRows(int listed, int expected) {
  if (listed != expected) {
    throw std::runtime_error("the listing gave " + std::to_string(listed) + " rows, not " + std::to_string(expected));
  }
}

}  // namespace

ListingFigures measureListing(ForumSite& site, const ListingCase& listing, int runs) {
  // For example, 5 pages of 10 gives 50 pictures, and every listing must give 50 rows.
  const int pictures = listing.pages * listing.pageSize;
  const PublishedPost post = publishAlbum(site, kListingThread, pictures, listing.pageSize);
  const Text host = site.host();
  const Text encodedName = encodedForumName(post.scenario);
  int rows = 0;
  // The run writes rows and the check reads it, so the check sees the rows of the run just before
  // it.
  const TimedSide postpics{[&] { rows = listedRows(host, post.scenario.threadId, encodedName); },
                           [&] { expectRows(rows, pictures); }};

  // A first listing, untimed, gives the addresses curl asks for: the same pages, the same query.
  site.server().clearRequests();
  // The server records only the requests made since the clear above, so the album requests are
  // this listing's alone.
  secondsOf(postpics);
  std::vector<std::string> addresses;
  for (const auto& request : site.albumRequests()) addresses.push_back("https://" + host + request.target);
  const auto curlSide = [&](CurlConnections connections) {
    // connections is captured by value because the returned side outlives this call; addresses
    // lives until the function returns.
    return TimedSide{[&, connections] { curlFetchIntoMemory(addresses, listing.curlTrust.peer(connections)); }};
  };
  // One untimed curl run, so both sides start timing warm.
  secondsOf(curlSide(CurlConnections::OneKept));

  ListingFigures figures;
  figures.requests = static_cast<int>(addresses.size());
  figures.times = timeBothSides(runs, postpics, curlSide(CurlConnections::OneKept));
  // One call on one kept connection, but with the trust setting curlTrust.perAddress.
  figures.curlWithSystemStore = timeRuns(
      runs, TimedSide{[&] { curlFetchIntoMemory(addresses, {CurlConnections::OneKept, listing.curlTrust.perAddress}); }});
  figures.curlPerAddress = timeRuns(runs, curlSide(CurlConnections::NewPerAddress));
  // Cleared so the next case's request log does not hold this case's pages.
  site.server().clearRequests();
  return figures;
}

ListingMemory measureListingMemory(ForumSite& site, int pictures) {
  const PublishedPost post = publishAlbum(site, kMemoryThread, pictures, PostScenario().pageSize);
  std::istringstream report(outputOfThisProgram({kListingMemoryOption, site.host(), transferSettings().extraCaFile,
                                                 post.scenario.threadId, encodedForumName(post.scenario)}));
  int rows = 0;
  ListingMemory memory;
  // The order matches the child's printf: rows, then the peak before listing, then the peak after.
  report >> rows >> memory.beforeKilobytes >> memory.peakKilobytes;
  site.server().clearRequests();
  // The log is cleared before this check, so it is empty even when the check throws.
  expectRows(rows, pictures);
  return memory;
}

int listForPeakMemory(const std::string& host, const std::string& caFile, const Text& threadId,
                      const Text& encodedForumName) {
  // Trust is set before any transfer, and before the first reading, so its cost counts in the
  // "before" figure.
  trustForTransfers(caFile);
  const long before = peakResidentKilobytes();
  const int rows = listedRows(host, threadId, encodedForumName);
  std::printf("%d %ld %ld\n", rows, before, peakResidentKilobytes());
  return 0;
}

}  // namespace postpics::bench
