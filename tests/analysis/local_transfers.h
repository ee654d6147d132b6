#pragma once
// Transfers of the command tests: the local forum's test CA is trusted, and the time-outs are
// short enough that a refused or silent request fails at once, its tries milliseconds apart.

namespace postpics::testing {

void useLocalForumTransfers();

}  // namespace postpics::testing
