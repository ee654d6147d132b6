#pragma once
// Round trips per request over a long link: the Analyse command (post page and album) and
// download all through the relay over HTTPS, against curl fetching the same addresses through it.

#include <filesystem>

#include "bench/curl_baseline.h"
#include "bench/long_link_forum.h"
#include "bench/run_timing.h"

namespace postpics::bench {

struct RoundTripFigures {
  // postpics against curl fetching every address in one call.
  CaseTimes times;
  int requests = 0;
  // Curl again with a new connection for each of the first perAddressRequests addresses.
  RunTimes curlPerAddress;
  int perAddressRequests = 0;
  // Connections one postpics run opened through the relay.
  int postpicsConnections = 0;
};

struct LongLinkFigures {
  double roundTripSeconds = 0;
  RoundTripFigures listing;
  RoundTripFigures download;
};

struct LongLinkCase {
  CurlTrust curlTrust;
  // Curl with a connection per address pays three round trips and a CA parse each; the first
  // this many pictures show its pace without making the case last minutes.
  int perAddressPictures = 0;
  std::filesystem::path scratch;
};

// Each side runs times, every run checked: the rows, the marks, every file's bytes.
LongLinkFigures measureLongLink(testsupport::ForumSite& site, const LongLinkForum& forum, const LongLinkCase& longLink,
                                int runs);

}  // namespace postpics::bench
