// The queue of a download's rows by picture host: which row goes next, how a busy host is held
// back, and when a host that cannot be reached is given up, each host on its own.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "actions/host_queues.h"

namespace postpics {
namespace {

using namespace std::chrono_literals;
using Clock = HostQueues::Clock;

const Clock::time_point kStart{};

// Takes rows at time now until no host may start another.
std::vector<int> takeAll(HostQueues& queues, Clock::time_point now = kStart) {
  std::vector<int> taken;
  while (const std::optional<int> row = queues.takeNext(now)) taken.push_back(*row);
  return taken;
}

TEST(HostQueues, TheEarliestRowGoesFirstAndEachHostTakesUpToItsShare) {
  HostQueues queues(2);
  queues.add(0, "a:80");
  queues.add(1, "b:80");
  queues.add(2, "a:80");
  queues.add(3, "a:80");
  queues.add(4, "b:80");

  EXPECT_EQ(takeAll(queues), (std::vector<int>{0, 1, 2, 4})) << "a's third row waits for one of its two";
  queues.ended("a:80", RowOutcome::Saved);
  EXPECT_EQ(queues.takeNext(kStart), 3);
  EXPECT_FALSE(queues.rowsLeftToFetch());
}

TEST(HostQueues, ABusyHostWaitsItsTurnThenGoesOneAtATimeWhileOthersGoOn) {
  HostQueues queues(4);
  for (int row = 0; row < 6; ++row) queues.add(row, "busy:443");
  queues.add(6, "calm:443");
  ASSERT_EQ(takeAll(queues), (std::vector<int>{0, 1, 2, 3, 6}));

  queues.holdBack("busy:443", kStart + 1s);
  queues.ended("busy:443", RowOutcome::Saved);
  queues.ended("busy:443", RowOutcome::Saved);
  queues.ended("busy:443", RowOutcome::Saved);
  EXPECT_EQ(queues.takeNext(kStart + 999ms), std::nullopt) << "nothing new before the wait is over";
  // One picture is still in flight there, and one at a time is all the host gets from now on.
  EXPECT_EQ(queues.takeNext(kStart + 1s), std::nullopt);
  queues.ended("busy:443", RowOutcome::Saved);
  EXPECT_EQ(takeAll(queues, kStart + 1s), (std::vector<int>{4}));
  queues.ended("busy:443", RowOutcome::Saved);
  EXPECT_EQ(takeAll(queues, kStart + 1s), (std::vector<int>{5}));
}

TEST(HostQueues, AHostIsGivenUpAfterThreePicturesInARowNeverReachedItAndOnlyThatHost) {
  struct Case {
    const char* name;
    std::vector<RowOutcome> outcomes;  // of the gone host's first pictures, in the order they end
    bool givenUp;
  };
  using enum RowOutcome;
  const Case cases[] = {
      {"three in a row", {HostUnreachable, HostUnreachable, HostUnreachable}, true},
      {"a saved picture breaks the streak", {HostUnreachable, HostUnreachable, Saved, HostUnreachable}, false},
      // A missing picture was answered: the host is there.
      {"a failed picture breaks it too", {HostUnreachable, Failed, HostUnreachable, HostUnreachable}, false},
      {"two are not enough", {HostUnreachable, HostUnreachable}, false},
  };
  for (const Case& c : cases) {
    HostQueues queues(1);
    for (int row = 0; row < 8; ++row) queues.add(row, "gone:80");
    queues.add(8, "healthy:80");
    for (const RowOutcome outcome : c.outcomes) {
      ASSERT_TRUE(queues.takeNext(kStart).has_value()) << c.name;
      queues.ended("gone:80", outcome);
      EXPECT_EQ(queues.inDoubt("gone:80"), outcome == HostUnreachable) << c.name;
    }
    EXPECT_EQ(queues.anyGivenUp(), c.givenUp) << c.name;
    // The healthy host's row goes on either way.
    const std::vector<int> rest = takeAll(queues);
    EXPECT_EQ(rest.back(), 8) << c.name;
    EXPECT_EQ(rest.size(), c.givenUp ? 1u : 2u) << c.name << ": a given-up host starts nothing";
    EXPECT_FALSE(queues.inDoubt("healthy:80")) << c.name;
  }
}

TEST(HostQueues, APictureThatNeverWentOutFreesItsPlaceAndLeavesTheStreakAsItWas) {
  HostQueues queues(1);
  for (int row = 0; row < 5; ++row) queues.add(row, "gone:80");
  for (const bool sent : {true, true, false, true}) {
    ASSERT_TRUE(queues.takeNext(kStart).has_value());
    if (sent) queues.ended("gone:80", RowOutcome::HostUnreachable);
    else queues.neverSent("gone:80");
  }
  EXPECT_TRUE(queues.anyGivenUp()) << "three that never reached the host, one that never went out";
  EXPECT_EQ(queues.takeNext(kStart), std::nullopt);
}

TEST(HostQueues, AHostInDoubtTakesOnePictureAtATimeUntilOneReachesIt) {
  HostQueues queues(4);
  for (int row = 0; row < 6; ++row) queues.add(row, "flaky:80");
  ASSERT_EQ(takeAll(queues), (std::vector<int>{0, 1, 2, 3}));

  queues.ended("flaky:80", RowOutcome::HostUnreachable);
  EXPECT_EQ(queues.takeNext(kStart), std::nullopt) << "three still in flight there";
  queues.ended("flaky:80", RowOutcome::HostUnreachable);
  queues.ended("flaky:80", RowOutcome::Saved);
  // It reached the host: the streak is over, and the host takes its full share again.
  EXPECT_FALSE(queues.inDoubt("flaky:80"));
  EXPECT_EQ(takeAll(queues), (std::vector<int>{4, 5}));
}

}  // namespace
}  // namespace postpics
