#pragma once
// One request, tried again after each passing fault as the retry policy allows: busy answers
// and broken connections are waited out, and a cut body is resumed where it stopped when the
// server can name the version it was cut from.

#include "web/curl_transfer.h"

namespace postpics {

// Runs plan against target (an open request: see isRequestable) until an answer stands, a fault
// is not worth another try, or the tries are used up; the result is that of the last try.
// restart (may be null) throws away what plan's sink took, when the body must start over.
TransferResult runTries(const TransferTarget& target, TransferPlan plan, const BodyRestart* restart);

}  // namespace postpics
