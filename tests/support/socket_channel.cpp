#include "support/socket_channel.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

namespace postpics::testsupport {
namespace {

// After our last byte, how long a silent client may keep the connection before we close it.
constexpr int kLingerMs = 2000;
// How long a reset waits for the client to take what was sent before it; a client that reads
// nothing for this long gets the reset anyway.
constexpr auto kResetDelivery = std::chrono::seconds(30);
constexpr auto kDeliveryCheck = std::chrono::milliseconds(1);

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

}  // namespace

SocketChannel::SocketChannel(int fd, const StopSignal& stop) : fd_(fd), stop_(stop) {}

SocketChannel::~SocketChannel() { close(fd_); }

bool SocketChannel::waitFor(short events, int timeoutMs) {
  pollfd watched[2] = {{fd_, events, 0}, {stop_.fd(), POLLIN, 0}};
  while (!stop_.raised()) {
    const int ready = poll(watched, 2, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || watched[1].revents != 0) return false;
    if (watched[0].revents != 0) return true;
  }
  return false;
}

std::optional<unsigned char> SocketChannel::peekFirstByte() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t received = recv(fd_, &byte, 1, MSG_PEEK);
    if (received == 1) return byte;
    if (received == 0 || !wouldBlock() || !waitFor(POLLIN)) return std::nullopt;
  }
}

std::size_t SocketChannel::read(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t received = recv(fd_, buffer, capacity, 0);
    if (received > 0) return static_cast<std::size_t>(received);
    if (received == 0 || !wouldBlock() || !waitFor(POLLIN)) return 0;
  }
}

bool SocketChannel::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (!wouldBlock() || !waitFor(POLLOUT)) {
      return false;
    }
  }
  return true;
}

// Half-closing and then reading until the client closes keeps the kernel from answering
// unread client bytes with a reset, which could destroy the reply before the client read it.
void SocketChannel::finish() {
  shutdown(fd_, SHUT_WR);
  drain(kLingerMs);
}

// Plain HTTP has no end marker of its own: a cut connection ends like a finished one, only early.
void SocketChannel::cut() { finish(); }

// Closing with a zero linger time sends RST instead of FIN, and drops whatever the kernel still
// holds; so it waits first until every byte sent has been acknowledged.
void SocketChannel::reset() {
  const auto until = std::chrono::steady_clock::now() + kResetDelivery;
  int unacknowledged = 0;
  while (ioctl(fd_, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0 &&
         std::chrono::steady_clock::now() < until && pause(kDeliveryCheck)) {
  }
  const linger abortive{1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  // The close in the destructor sends the reset.
}

void SocketChannel::idleUntilClosed() { drain(-1); }

bool SocketChannel::pause(std::chrono::milliseconds duration) {
  pollfd stop = {stop_.fd(), POLLIN, 0};
  const auto until = std::chrono::steady_clock::now() + duration;
  while (!stop_.raised()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    poll(&stop, 1, static_cast<int>(left.count()));
  }
  return false;
}

void SocketChannel::drain(int timeoutMs) {
  char dropped[4096];
  for (;;) {
    const ssize_t received = recv(fd_, dropped, sizeof dropped, 0);
    if (received > 0) continue;
    if (received == 0 || !wouldBlock() || !waitFor(POLLIN, timeoutMs)) return;
  }
}

}  // namespace postpics::testsupport
