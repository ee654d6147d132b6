/*
 * Runs nghttpd as a child process on a loopback port with the test certificate and waits until it
 * takes connections. freePort binds to port 0 and reads back the port the kernel picked, then
 * releases it, so another process can take it before nghttpd binds; the constructor therefore
 * retries up to kPortsToTry ports. stop sends SIGTERM and reaps the child, and the destructor
 * calls it.
 */
#include "support/http2_server.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/loopback_address.h"
#include "support/quiet_process.h"
#include "support/test_certificates.h"

namespace postpics::testsupport {
namespace {

using namespace std::chrono_literals;

constexpr const char* kServerProgram = "/usr/sbin/nghttpd";
// A port another process took between our look and nghttpd's bind makes it exit: a few more
// ports are tried.
constexpr int kPortsToTry = 5;
// nghttpd listens within milliseconds; a minute leaves room for the busiest machine.
constexpr auto kLongestStart = 60s;

// A port nothing listens on just now.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopbackAddress(0);
  socklen_t length = sizeof address;
  // Any failing step of socket, bind or getsockname gives port 0, which startOn takes as a failed
  // attempt.
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  if (fd >= 0) close(fd);
  return bound ? ntohs(address.sin_port) : 0;
}

bool accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in address = loopbackAddress(port);
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

Http2Server::Http2Server(const std::filesystem::path& folder) {
  for (int attempt = 0; attempt < kPortsToTry; ++attempt) {
    if (startOn(folder, freePort())) return;
  }
  throw std::runtime_error(std::string("could not start ") + kServerProgram);
}

Http2Server::~Http2Server() { stop(); }

std::string Http2Server::httpsUrl(std::string_view target) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

bool Http2Server::startOn(const std::filesystem::path& folder, int port) {
  if (port == 0) return false;
  const ServerCertificate& certificate = trustedServerCertificate();
  pid_ = startQuietly({kServerProgram, "--address=127.0.0.1", "--htdocs=" + folder.string(), std::to_string(port),
                       certificate.keyFile, certificate.certificateFile});
  // A pid of 0 means no process was started, so this port counts as a failed attempt.
  if (pid_ == 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + kLongestStart;
  while (std::chrono::steady_clock::now() < deadline) {
    if (accepts(port)) {
      port_ = port;
      return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {  // it could not listen there
      pid_ = 0;
      return false;
    }
    std::this_thread::sleep_for(10ms);
  }
  // A process that neither listens nor exits before the deadline is stopped, so the next attempt
  // starts without it.
  stop();
  return false;
}

void Http2Server::stop() {
  if (pid_ == 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waiting reaps the child, so it has exited by the time stop returns.
  waitpid(pid_, &status, 0);
  pid_ = 0;
}

}  // namespace postpics::testsupport
