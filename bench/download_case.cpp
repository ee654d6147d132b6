#include "bench/download_case.h"

#include "bench/download_sides.h"

namespace postpics::bench {
namespace {

constexpr char kDownloadThread[] = "8200000003";

}  // namespace

DownloadFigures measureDownload(testsupport::ForumSite& site, int pictures, std::size_t pictureSize,
                                const std::filesystem::path& scratch, int runs) {
  const DownloadablePost post = publishDownloadablePost(site, kDownloadThread, pictures, pictureSize);
  DownloadSides sides(post, post.post.pictureAddresses, site.host(), scratch, "loopback");
  TimedSide postpics = sides.postpics();
  TimedSide curl = sides.curl({CurlConnections::OneKept, {}});
  // Untimed first runs take what a process pays once (the program loads its CA store at its first
  // request, even one over HTTP) and fill the disk caches for both sides alike.
  timedRunFromCold(postpics);
  timedRunFromCold(curl);
  DownloadFigures figures;
  figures.times = timeBothSides(runs, postpics, curl);
  figures.curlPerAddress = timeRuns(runs, sides.curl({CurlConnections::NewPerAddress, {}}));

  // The last runs left their files behind: every run now replaces them.
  postpics.prepare = curl.prepare = [] {};
  figures.replacing = timeBothSides(runs, postpics, curl);
  site.server().clearRequests();
  return figures;
}

}  // namespace postpics::bench
