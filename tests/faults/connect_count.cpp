/*
 * Counts every connect() the process makes, and those to each port of IPv4 loopback, by defining
 * connect and passing each call on to the next definition that dlsym(RTLD_NEXT) finds. The
 * counters are atomics, so calls on several threads can raise them without a lock. They only grow,
 * so a test takes a reading before and subtracts it after.
 */
#include "connect_count.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <atomic>

namespace postpics::faults {
namespace {

// One counter for each 16-bit port.
constexpr std::size_t kPorts = 65536;

std::array<std::atomic<int>, kPorts>& connectsByPort() {
  static std::array<std::atomic<int>, kPorts> counts{};
  return counts;
}

std::atomic<int>& allConnects() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace

// The port indexes the array directly and must be in 0..65535.
int connectsTo(int port) { return connectsByPort()[static_cast<std::size_t>(port)].load(); }

int connectsMade() { return allConnects().load(); }

}  // namespace postpics::faults

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
  using Connect = int (*)(int, const sockaddr*, socklen_t);
  // Looked up once, on the first call.
  static const auto next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
  ++postpics::faults::allConnects();
  // Only IPv4 loopback is counted by port; other families and addresses only raise the total.
  if (address != nullptr && address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    const auto* inet = reinterpret_cast<const sockaddr_in*>(address);
    // The address and port arrive in network byte order.
    if (ntohl(inet->sin_addr.s_addr) == INADDR_LOOPBACK) ++postpics::faults::connectsByPort()[ntohs(inet->sin_port)];
  }
  return next(fd, address, length);
}
