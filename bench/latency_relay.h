#pragma once
// A long link in front of the local forum. Every chunk between a client and the forum arrives a
// one-way delay after it was sent, in both directions and in order, and the first chunk of every
// new connection waits one round trip more, as the TCP handshake before it would have cost. The
// forum then answers as a forum far away does, and a run's wall time says how many round trips
// its requests took.
//
// Listens and connects on 127.0.0.1 only. Its thread runs from construction until the destructor,
// and never longer than kLongestRelayLife.

#include <chrono>
#include <memory>
#include <string>

namespace postpics::bench {

// Far longer than the benchmark needs the link; a relay left behind by a fault ends by itself.
inline constexpr std::chrono::minutes kLongestRelayLife{30};

class LatencyRelay {
 public:
  LatencyRelay(int forumPort, std::chrono::milliseconds oneWayDelay);
  ~LatencyRelay();
  LatencyRelay(const LatencyRelay&) = delete;
  LatencyRelay& operator=(const LatencyRelay&) = delete;

  int port() const;
  std::string host() const;  // "127.0.0.1:<port>", the forum host as the program sees it
  std::chrono::milliseconds roundTrip() const;
  // Connections clients have opened through the relay so far.
  int connectionCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace postpics::bench
