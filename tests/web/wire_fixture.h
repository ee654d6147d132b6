#pragma once
// The local forum for tests that look at requests on the wire, with transfer settings that
// trust its test CA and give up within seconds rather than a minute.

#include <gtest/gtest.h>

#include <chrono>

#include "support/forum_server.h"
#include "web/transfer_settings.h"

namespace postpics {

class WireTest : public ::testing::Test {
 protected:
  static constexpr long kShortTimeoutSeconds = 2;
  static constexpr long kFewRedirects = 3;
  // The retries keep their number and growth; only their waits shrink, to milliseconds.
  static constexpr std::chrono::milliseconds kShortRetryWait{2};

  WireTest() : saved_(transferSettings()) { trustServer(true); }
  ~WireTest() override { setTransferSettingsForTesting(saved_); }

  void trustServer(bool trusted) {
    TransferSettings settings{.connectTimeoutSeconds = kShortTimeoutSeconds,
                              .stallWindowSeconds = kShortTimeoutSeconds,
                              .maxRedirects = kFewRedirects,
                              .extraCaFile = trusted ? testsupport::ForumServer::caFile() : std::string()};
    settings.retry.firstWait = kShortRetryWait;
    setTransferSettingsForTesting(settings);
  }

  // The one request the server received; an empty one (and a failure) otherwise.
  testsupport::RecordedRequest onlyRequest() const {
    const auto requests = server_.requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.size() == 1 ? requests.front() : testsupport::RecordedRequest();
  }

  testsupport::ForumServer server_;

 private:
  TransferSettings saved_;
};

}  // namespace postpics
