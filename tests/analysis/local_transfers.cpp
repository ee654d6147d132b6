#include "local_transfers.h"

#include "support/forum_server.h"
#include "web/transfer_settings.h"

namespace postpics::testing {

void useLocalForumTransfers() {
  // A request that the forum leaves unanswered fails within a second instead of a minute.
  setTransferSettingsForTesting({.connectTimeoutSeconds = 1,
                                 .stallWindowSeconds = 1,
                                 .maxRedirects = 5,
                                 .extraCaFile = testsupport::ForumServer::caFile()});
}

}  // namespace postpics::testing
