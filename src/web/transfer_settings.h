#pragma once
// The limits and trust every transfer runs with. Fixed for the program; tests shorten the
// time-outs and trust their own test CA through the one setter below.

#include <string>

namespace postpics {

struct TransferSettings {
  long connectTimeoutSeconds = 60;  // a host that does not answer is given up after this
  // A transfer that receives fewer than stallMinimumBytes in any stallWindowSeconds has stalled
  // and failed. The slowest real link moves a kilobyte in well under a second; only a forum that
  // has stopped answering, or drips its answer to keep it going for ever, stays below it.
  long stallWindowSeconds = 60;
  long maxRedirects = 20;           // a redirect loop ends as a failed transfer after this many hops
  std::string extraCaFile;          // trusted for HTTPS besides the system store; empty for none
  long stallMinimumBytes = 1024;
  // A request sent over a kept connection that has not begun to answer after this long went out
  // on a connection that was dropped on the way without a word (a router forgot it, a server
  // vanished): it is sent again once, over a new connection. Generous, since a slow server may
  // well think this long; a resent GET costs nothing but the wait.
  long keptConnectionAnswerSeconds = 10;
};

// Starts as the defaults above, with extraCaFile from the build's TRUSTED_CA_FILE.
const TransferSettings& transferSettings();
// For tests only.
void setTransferSettingsForTesting(const TransferSettings& settings);

}  // namespace postpics
