#pragma once
// One request, tried again after each passing fault as the retry policy allows: busy answers
// and broken connections are waited out, and a cut body is resumed where it stopped when the
// server can name the version it was cut from.

#include "web/curl_transfer.h"

namespace postpics {

// Where the body of an answer goes: into the result, or piece by piece into sink, which restart
// (may be null) empties when the body must start over, once check (may be null) has taken its
// first bytes.
struct BodyTaker {
  const BodySink* sink = nullptr;  // null: held in the result's body
  const BodyRestart* restart = nullptr;
  const BodyStartCheck* check = nullptr;
};

// Runs plan against target (an open request: see isRequestable) until an answer stands, a fault
// is not worth another try, or the tries are used up; the result is that of the last try. With a
// sink, the outcome is completed only when the sink holds the whole body of one version of a
// successful answer, and its status is then that answer's.
TransferResult runTries(const TransferTarget& target, TransferPlan plan, const BodyTaker& taker);

}  // namespace postpics
