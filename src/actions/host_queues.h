#pragma once
// The rows of a download waiting for their turn, queued by the host their picture is on, and
// what each host has shown of itself so far. A host is counted, waited for and given up on its
// own: a busy host holds back only its own pictures, and a host that is gone takes only its own
// rows with it.

#include <chrono>
#include <deque>
#include <map>
#include <optional>

#include "text/text_types.h"

namespace postpics {

// How the fetch of one row's picture ended.
enum class RowOutcome {
  Saved,
  Failed,
  // Failed after its tries without ever reaching its host: refused, unreachable, name not
  // resolved, timed out on the connect. Every other picture there will fail the same way while
  // that lasts.
  HostUnreachable,
};

class HostQueues {
 public:
  using Clock = std::chrono::steady_clock;

  // Once this many pictures in a row on one host have not reached it, the host is gone (or the
  // way to it is): its other pictures would only fail the same way, each after its tries. Three,
  // so that one picture that is missing from a host does not end that host.
  static constexpr int kUnreachablePicturesBeforeGivingUp = 3;

  // perHost: the most pictures one host has in flight at once, until it says it is busy.
  explicit HostQueues(int perHost);

  // Queues row (rows come in list order) for host.
  void add(int row, const Text& host);
  // The earliest queued row whose host may take another picture by now, taken off its queue and
  // counted in flight there; none when no host may.
  std::optional<int> takeNext(Clock::time_point now);
  // A picture of host ended; the host's streak of pictures that never reached it moves on.
  void ended(const Text& host, RowOutcome outcome);
  // A picture taken for host failed before any request went out (nowhere to save it): its place
  // is free again, and it says nothing of the host.
  void neverSent(const Text& host);
  // The host asked for a wait: no new picture goes there before until, and after it one at a time.
  void holdBack(const Text& host, Clock::time_point until);
  // The host's last picture never reached it: a picture started there now gets a single try, as
  // waiting its tries out would only delay the verdict on the host; and until one reaches it,
  // the host takes one picture at a time.
  bool inDoubt(const Text& host) const;

  // Rows are still queued on a host that is not given up.
  bool rowsLeftToFetch() const;
  // Some host was given up.
  bool anyGivenUp() const;

 private:
  struct Host {
    std::deque<int> rows;
    int inFlight = 0;
    int limit = 0;
    std::optional<Clock::time_point> heldUntil;
    int unreachableInARow = 0;
    bool givenUp() const { return unreachableInARow >= kUnreachablePicturesBeforeGivingUp; }
  };

  bool mayStart(const Host& host, Clock::time_point now) const;

  int perHost_;
  std::map<Text, Host> hosts_;
};

}  // namespace postpics
