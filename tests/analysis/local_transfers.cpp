#include "local_transfers.h"

#include "support/forum_server.h"
#include "web/transfer_settings.h"

namespace postpics::testing {

void useLocalForumTransfers() {
  // A request that the forum leaves unanswered fails within a second instead of a minute, and the
  // waits between tries take milliseconds, not seconds.
  setTransferSettingsForTesting({.connectTimeoutSeconds = 1,
                                 .stallWindowSeconds = 1,
                                 .maxRedirects = 5,
                                 .extraCaFile = testsupport::ForumServer::caFile(),
                                 .retry = {.firstWait = std::chrono::milliseconds(1)}});
}

}  // namespace postpics::testing
