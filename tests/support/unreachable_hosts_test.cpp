#include "support/unreachable_hosts.h"

#include <gtest/gtest.h>

#include "support/wire_client.h"

namespace postpics::testsupport {
namespace {

// The two outages must look different to a client: a refusal at once, or nothing until the
// client's own time-out; a black hole that refused would test the refusal twice.
TEST(UnreachableHosts, NothingListeningRefusesAndABlackHoleLetsTheConnectTimeOut) {
  PortWithNothingListening nothingListening;
  BlackHole blackHole;
  EXPECT_EQ(fetch("http://" + nothingListening.host() + "/", {.timeoutSeconds = 1}).code, CURLE_COULDNT_CONNECT);
  // Twice: a connect that timed out leaves the queue as full as it was.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_EQ(fetch("http://" + blackHole.host() + "/", {.timeoutSeconds = 1}).code, CURLE_OPERATION_TIMEDOUT)
        << "attempt " << attempt;
  }
}

}  // namespace
}  // namespace postpics::testsupport
