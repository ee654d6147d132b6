#pragma once
// The limits and trust every transfer runs with. Fixed for the program; tests shorten the
// time-outs and trust their own test CA through the one setter below.

#include <chrono>
#include <string>

#include "web/wait_clock.h"

namespace postpics {

// How a request that met a passing fault (a reset, a cut answer, a 503 …) is tried again.
struct RetryPolicy {
  // Four tries in all: enough to ride out a restarting server or a dropped Wi-Fi, few enough that
  // a forum that is really down is reported within seconds.
  int maxTries = 4;
  // The wait before the second try; each later wait is waitGrowth times the one before (1, 2, 4 s).
  std::chrono::milliseconds firstWait{1000};
  double waitGrowth = 2.0;
  // Each wait is drawn at random within this fraction either side of its value, so that many
  // clients cut off together do not all come back in the same instant.
  double waitSpread = 0.2;
  // A server's own Retry-After is honoured up to this; one that asks for longer is taken as
  // "not now" and the request fails at once rather than leave the window waiting for minutes.
  std::chrono::seconds longestRetryAfter{30};
};

struct TransferSettings {
  // A host that does not answer the connect is given up after this. A forum that is there
  // connects within a second or two even over a poor link; one that drops every packet must be
  // found out soon, as each picture of a long list meets the same wait.
  long connectTimeoutSeconds = 10;
  // A transfer that receives fewer than stallMinimumBytes in any stallWindowSeconds has stalled
  // and failed. The slowest real link moves a kilobyte in well under a second; only a forum that
  // has stopped answering, or drips its answer to keep it going for ever, stays below it.
  long stallWindowSeconds = 60;
  long stallMinimumBytes = 1024;
  long maxRedirects = 20;           // a redirect loop ends as a failed transfer after this many hops
  std::string extraCaFile;          // trusted for HTTPS besides the system store; empty for none
  // A request sent over a kept connection that has not begun to answer after this long went out
  // on a connection that was dropped on the way without a word (a router forgot it, a server
  // vanished): it is sent again once, over a new connection. Generous, since a slow server may
  // well think this long; a resent GET costs nothing but the wait.
  long keptConnectionAnswerSeconds = 10;
  RetryPolicy retry{};
  // The time the watch over a transfer and the waits between tries go by.
  WaitClock clock = realWaitClock();
};

// Starts as the defaults above, with extraCaFile from the build's TRUSTED_CA_FILE.
const TransferSettings& transferSettings();
// For tests only.
void setTransferSettingsForTesting(const TransferSettings& settings);

}  // namespace postpics
