/*
 * Keeps one queue of rows per host and hands rows out by takeNext, counting each in flight for its
 * host until ended or neverSent closes it. Whether a host may start depends on its limit, its
 * streak of unreachable ends and any hold-back time, which holdBack and ended set.
 */
#include "actions/host_queues.h"

#include <algorithm>

namespace postpics {

// A perHost below 1 becomes 1, so every host can have a picture in flight.
HostQueues::HostQueues(int perHost) : perHost_(std::max(1, perHost)) {}

void HostQueues::add(int row, const Text& host) {
  Host& entry = hosts_[host];
  // A limit of 0 marks a fresh entry, so a host already held back to 1 keeps that limit when rows
  // are added.
  if (entry.limit == 0) entry.limit = perHost_;
  entry.rows.push_back(row);
}

bool HostQueues::mayStart(const Host& host, Clock::time_point now) const {
  // A host whose last picture never reached it gets one picture at a time until one does: the
  // next ones would only meet the same wall, together.
  const int limit = host.unreachableInARow > 0 ? 1 : host.limit;
  return !host.rows.empty() && !host.givenUp() && host.inFlight < limit &&
         (!host.heldUntil || now >= *host.heldUntil);
}

std::optional<int> HostQueues::takeNext(Clock::time_point now) {
  Host* earliest = nullptr;
  for (auto& [name, host] : hosts_) {
    // Picks the lowest front row among the hosts that may start: with A holding [3,7] and B [5],
    // the order is 3, 5, 7.
    if (mayStart(host, now) && (earliest == nullptr || host.rows.front() < earliest->rows.front())) earliest = &host;
  }
  if (earliest == nullptr) return std::nullopt;
  const int row = earliest->rows.front();
  earliest->rows.pop_front();
  ++earliest->inFlight;
  return row;
}

void HostQueues::ended(const Text& host, RowOutcome outcome) {
  const auto found = hosts_.find(host);
  if (found == hosts_.end()) return;
  Host& entry = found->second;
  entry.inFlight = std::max(0, entry.inFlight - 1);
  // Once given up, a host stays so: its pictures still in flight change nothing.
  if (entry.givenUp()) return;
  // Any other outcome ends the streak and lifts the one-at-a-time limit.
  entry.unreachableInARow = outcome == RowOutcome::HostUnreachable ? entry.unreachableInARow + 1 : 0;
}

void HostQueues::neverSent(const Text& host) {
  const auto found = hosts_.find(host);
  if (found != hosts_.end()) found->second.inFlight = std::max(0, found->second.inFlight - 1);
}

void HostQueues::holdBack(const Text& host, Clock::time_point until) {
  Host& entry = hosts_[host];
  // A later hold never shortens an earlier one, and the limit stays at 1 after the hold passes.
  entry.heldUntil = entry.heldUntil ? std::max(*entry.heldUntil, until) : until;
  entry.limit = 1;
}

bool HostQueues::inDoubt(const Text& host) const {
  const auto found = hosts_.find(host);
  return found != hosts_.end() && found->second.unreachableInARow > 0;
}

bool HostQueues::rowsLeftToFetch() const {
  return std::any_of(hosts_.begin(), hosts_.end(),
                     [](const auto& entry) { return !entry.second.rows.empty() && !entry.second.givenUp(); });
}

bool HostQueues::anyGivenUp() const {
  return std::any_of(hosts_.begin(), hosts_.end(), [](const auto& entry) { return entry.second.givenUp(); });
}

}  // namespace postpics
