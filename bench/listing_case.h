#pragma once
// The album listing end to end on loopback: listAlbum over HTTPS into the in-memory window,
// against curl fetching the same album addresses.

#include <string>
#include <vector>

#include "bench/curl_baseline.h"
#include "bench/run_timing.h"
#include "support/forum_site.h"
#include "text/text_types.h"

namespace postpics::bench {

struct ListingCase {
  int pages = 0;
  int pageSize = 0;
  CurlTrust curlTrust;
};

struct ListingFigures {
  // Against curl fetching every address in one call.
  CaseTimes times;
  // Curl's one call again, trusting the system store as well, which it parses once per call.
  RunTimes curlWithSystemStore;
  // Curl again with a new handle, so a new connection and a fresh CA load, for every address.
  RunTimes curlPerAddress;
  int requests = 0;  // album pages asked for by one listing, the closing empty one included
};

// Lists a thread of pages × pageSize pictures runs times (each side), checking every listing's rows.
ListingFigures measureListing(testsupport::ForumSite& site, const ListingCase& listing, int runs);

// Peak resident memory, in kilobytes, of a process of its own that does nothing but list a
// thread of pictures pictures; and the same before it listed anything.
struct ListingMemory {
  long beforeKilobytes = 0;
  long peakKilobytes = 0;
};
ListingMemory measureListingMemory(testsupport::ForumSite& site, int pictures);

// How this program is started as the child of measureListingMemory; the four arguments follow.
inline constexpr char kListingMemoryOption[] = "--listing-peak-memory";

// The child's side of measureListingMemory: arguments are the forum host, the CA file, the
// thread id and the encoded forum name. Prints the rows and both figures; returns the exit status.
int listForPeakMemory(const std::string& host, const std::string& caFile, const Text& threadId,
                      const Text& encodedForumName);

}  // namespace postpics::bench
