// The resume judge against a host that answers at random: whatever it answers, in whatever
// order, a body the judge calls whole is exactly one version of the picture.

#include <gtest/gtest.h>

#include <random>

#include "chance_host.h"
#include "web/http_status.h"

namespace postpics {
namespace {

TEST(ResumeJudge, WhateverAHostAnswersABodyCalledWholeIsExactlyOneVersion) {
  std::mt19937_64 engine(20261213);
  const chance::Choice choose = [&engine](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(engine);
  };
  const auto check = [](bool holds, const char* what) { ASSERT_TRUE(holds) << what; };
  constexpr int kPictures = 20000;
  constexpr int kAnswersEach = 12;
  int wholes = 0;
  int resumedWholes = 0;
  for (int run = 0; run < kPictures; ++run) {
    const chance::Picture picture = chance::drawPicture(choose);
    const chance::Outcome outcome = chance::runAgainst(picture, kAnswersEach, choose, check);
    if (::testing::Test::HasFatalFailure()) return;
    if (!outcome.whole) continue;
    ++wholes;
    ASSERT_TRUE(chance::isOneVersion(picture, outcome))
        << "picture " << run << ": " << outcome.bytes.size() << " bytes called whole: " << outcome.bytes;
    EXPECT_TRUE(isSuccessStatus(outcome.status)) << "picture " << run << ": status " << outcome.status;
    if (outcome.parts > 1) ++resumedWholes;
  }
  // A host that never let a picture through, or never through parts, would prove nothing.
  EXPECT_GT(wholes, kPictures / 10);
  EXPECT_GT(resumedWholes, kPictures / 100);
}

}  // namespace
}  // namespace postpics
