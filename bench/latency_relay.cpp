#include "bench/latency_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <list>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/stop_signal.h"

namespace postpics::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadSize = 64 * 1024;
// Far more connections than a benchmark keeps open at once; beyond them the relay takes no new
// one rather than run out of descriptors.
constexpr std::size_t kMostOpenLinks = 256;
// The longest one wait lasts when no chunk is due, so that the end of the relay's life is seen.
constexpr std::chrono::milliseconds kLongestWait{100};

sockaddr_in loopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// The relay adds its delay on purpose; the kernel must not add one of its own to small chunks.
void sendEachChunkAtOnce(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int listeningSocket() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const sockaddr_in address = loopbackAddress(0);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, SOMAXCONN) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("relay: cannot listen on 127.0.0.1");
  }
  return fd;
}

int portOf(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) throw std::runtime_error("relay: getsockname");
  return ntohs(address.sin_port);
}

// A non-blocking connection to the forum; -1 when the forum does not take it. The forum is on
// this machine, so connecting does not wait.
int connectionToForum(int forumPort) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_in address = loopbackAddress(forumPort);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

struct Chunk {
  Clock::time_point due;
  std::string bytes;  // empty: the sender's end, passed on as a half close
};

// One direction of a connection: what one side sent that the other has yet to get.
class Lane {
 public:
  Lane(int from, int to, Clock::duration delay, Clock::duration firstChunkExtra)
      : from_(from), to_(to), delay_(delay), firstChunkExtra_(firstChunkExtra) {}

  // Reads what the sending side has sent, due one delay from now; false when the connection broke.
  bool receive(Clock::time_point now) {
    if (ended_) return true;
    char buffer[kReadSize];
    const ssize_t count = recv(from_, buffer, sizeof buffer, 0);
    if (count < 0) return wouldBlock();
    // Never before an earlier chunk: the link keeps the order.
    const Clock::time_point due = std::max(now + delay_ + (anyReceived_ ? Clock::duration() : firstChunkExtra_), lastDue_);
    lastDue_ = due;
    anyReceived_ = true;
    ended_ = count == 0;
    chunks_.push_back({due, std::string(buffer, static_cast<std::size_t>(count))});
    return true;
  }

  // Passes on every chunk that is due, as far as the receiving side takes it; false when the
  // connection broke.
  bool deliver(Clock::time_point now) {
    waitingToWrite_ = false;
    while (!chunks_.empty() && chunks_.front().due <= now) {
      const std::string& bytes = chunks_.front().bytes;
      if (bytes.empty()) {
        shutdown(to_, SHUT_WR);
      } else {
        const ssize_t sent = send(to_, bytes.data() + sentOfFirst_, bytes.size() - sentOfFirst_, MSG_NOSIGNAL);
        if (sent < 0 && !wouldBlock()) return false;
        sentOfFirst_ += static_cast<std::size_t>(std::max<ssize_t>(sent, 0));
        if (sentOfFirst_ < bytes.size()) {
          waitingToWrite_ = true;
          return true;
        }
      }
      chunks_.pop_front();
      sentOfFirst_ = 0;
    }
    return true;
  }

  short eventsOfSender() const { return ended_ ? 0 : POLLIN; }
  short eventsOfReceiver() const { return waitingToWrite_ ? POLLOUT : 0; }
  // When the next chunk is due; none while nothing waits or the receiving side must take more first.
  std::optional<Clock::time_point> nextDue() const {
    if (chunks_.empty() || waitingToWrite_) return std::nullopt;
    return chunks_.front().due;
  }
  // The sending side's end has been passed on.
  bool over() const { return ended_ && chunks_.empty(); }

 private:
  int from_;
  int to_;
  Clock::duration delay_;
  Clock::duration firstChunkExtra_;
  bool anyReceived_ = false;
  bool ended_ = false;
  bool waitingToWrite_ = false;
  std::deque<Chunk> chunks_;
  std::size_t sentOfFirst_ = 0;
  Clock::time_point lastDue_{};
};

// A client's connection and the relay's own to the forum, with what is on its way between them.
struct Link {
  Link(int client, int forum, Clock::duration delay)
      : client(client),
        forum(forum),
        // The client's first bytes would have waited for the handshake's round trip.
        toForum(client, forum, delay, 2 * delay),
        toClient(forum, client, delay, Clock::duration()) {}
  ~Link() {
    close(client);
    close(forum);
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  bool over() const { return broken || (toForum.over() && toClient.over()); }

  const int client;
  const int forum;
  Lane toForum;
  Lane toClient;
  bool broken = false;
};

// A descriptor with nothing to wait for is left out: a closed peer would wake every wait.
pollfd watch(int fd, short events) { return {events != 0 ? fd : -1, events, 0}; }

// Bytes, an end or an error to read; room to write alone is for the other lane.
bool hasNews(const pollfd& watched) { return (watched.revents & ~POLLOUT) != 0; }

timespec asTimespec(Clock::duration duration) {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
  return {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
}

}  // namespace

struct LatencyRelay::Impl {
  Impl(int forumPort, std::chrono::milliseconds oneWayDelay)
      : forumPort(forumPort), delay(oneWayDelay), listenFd(listeningSocket()), port(portOf(listenFd)) {
    relaying = std::thread([this] { run(); });
  }

  ~Impl() {
    stop.raise();
    relaying.join();
    links.clear();
    close(listenFd);
  }

  void run() {
    const Clock::time_point end = Clock::now() + kLongestRelayLife;
    std::vector<pollfd> watched;
    while (!stop.raised() && Clock::now() < end) {
      watched.clear();
      watched.push_back({stop.fd(), POLLIN, 0});
      watched.push_back(watch(listenFd, links.size() < kMostOpenLinks ? POLLIN : 0));
      for (const Link& link : links) {
        watched.push_back(watch(link.client, link.toForum.eventsOfSender() | link.toClient.eventsOfReceiver()));
        watched.push_back(watch(link.forum, link.toClient.eventsOfSender() | link.toForum.eventsOfReceiver()));
      }
      const timespec wait = asTimespec(untilNextDue(Clock::now()));
      if (ppoll(watched.data(), watched.size(), &wait, nullptr) < 0 && errno != EINTR) return;

      const Clock::time_point now = Clock::now();
      auto seen = watched.begin() + 2;
      for (Link& link : links) {
        if (hasNews(*seen++)) link.broken = link.broken || !link.toForum.receive(now);
        if (hasNews(*seen++)) link.broken = link.broken || !link.toClient.receive(now);
      }
      if (watched[1].revents != 0) acceptClient();
      for (Link& link : links) {
        link.broken = link.broken || !link.toForum.deliver(now) || !link.toClient.deliver(now);
      }
      links.remove_if([](const Link& link) { return link.over(); });
    }
  }

  Clock::duration untilNextDue(Clock::time_point now) const {
    Clock::duration wait = kLongestWait;
    for (const Link& link : links) {
      for (const Lane* lane : {&link.toForum, &link.toClient}) {
        if (const auto due = lane->nextDue()) wait = std::min(wait, *due - now);
      }
    }
    return std::max(wait, Clock::duration());
  }

  void acceptClient() {
    const int client = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) return;
    const int forum = connectionToForum(forumPort);
    if (forum < 0) {
      close(client);
      return;
    }
    sendEachChunkAtOnce(client);
    sendEachChunkAtOnce(forum);
    ++connections;
    links.emplace_back(client, forum, delay);
  }

  const int forumPort;
  const std::chrono::milliseconds delay;
  const int listenFd;
  const int port;
  testsupport::StopSignal stop;
  std::atomic<int> connections{0};
  std::list<Link> links;  // touched by the relaying thread only, and by the destructor after it
  std::thread relaying;
};

LatencyRelay::LatencyRelay(int forumPort, std::chrono::milliseconds oneWayDelay)
    : impl_(std::make_unique<Impl>(forumPort, oneWayDelay)) {}

LatencyRelay::~LatencyRelay() = default;

int LatencyRelay::port() const { return impl_->port; }

std::string LatencyRelay::host() const { return "127.0.0.1:" + std::to_string(impl_->port); }

std::chrono::milliseconds LatencyRelay::roundTrip() const { return 2 * impl_->delay; }

int LatencyRelay::connectionCount() const { return impl_->connections; }

}  // namespace postpics::bench
