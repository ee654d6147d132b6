// The resume judge against a host whose every answer the fuzzer chooses: status, version,
// validator, Content-Range, framing, padding and cut point, one picture at a time. A body the
// judge calls whole must be exactly one version of the picture, and the judge must count exactly
// the bytes the file holds.

#include "chance_host.h"
#include "fuzz_support.h"
#include "web/http_status.h"

namespace postpics::fuzz {

void fuzzOneInput(FuzzedDataProvider& data) {
  // Once the bytes run out every choice is 0, which ends in a few answers.
  const chance::Choice choose = [&data](std::size_t bound) {
    return data.ConsumeIntegralInRange<std::size_t>(0, bound - 1);
  };
  constexpr int kAnswers = 24;
  const chance::Picture picture = chance::drawPicture(choose);
  const chance::Outcome outcome = chance::runAgainst(picture, kAnswers, choose, require);
  if (!outcome.whole) return;
  require(chance::isOneVersion(picture, outcome), "a body called whole is exactly one version of the picture");
  require(isSuccessStatus(outcome.status), "a whole body is that of a successful answer");
}

}  // namespace postpics::fuzz
