#include "support/unreachable_hosts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "support/loopback_address.h"

namespace postpics::testsupport {
namespace {

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// A socket bound to a port of the system's choosing on 127.0.0.1. Without SO_REUSEADDR, so no
// other socket can bind that port while it is held.
int boundSocket(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) fail("unreachable host: socket");
  sockaddr_in address = loopbackAddress(0);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    fail("unreachable host: bind");
  }
  port = ntohs(address.sin_port);
  return fd;
}

std::string loopbackHost(int port) { return "127.0.0.1:" + std::to_string(port); }

}  // namespace

PortWithNothingListening::PortWithNothingListening() { socket_ = boundSocket(port_); }

PortWithNothingListening::~PortWithNothingListening() { close(socket_); }

std::string PortWithNothingListening::host() const { return loopbackHost(port_); }

BlackHole::BlackHole() {
  listener_ = boundSocket(port_);
  // A backlog of 0 still queues one connection: the filler's. None is ever accepted.
  if (listen(listener_, 0) != 0) {
    close(listener_);
    fail("black hole: listen");
  }
  filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = loopbackAddress(port_);
  if (filler_ < 0 || connect(filler_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (filler_ >= 0) close(filler_);
    close(listener_);
    fail("black hole: filling the queue");
  }
}

BlackHole::~BlackHole() {
  close(filler_);
  close(listener_);
}

std::string BlackHole::host() const { return loopbackHost(port_); }

}  // namespace postpics::testsupport
