/*
 * Test-side clients for the forum. RawConnection sends exact bytes over a loopback socket, reads
 * until the server closes, and records whether the close was a reset. exchangeRaw and
 * acceptsConnections are one-shot wrappers over the same loopback connect. fetch drives one
 * libcurl easy handle for HTTP and HTTPS. Each raw socket gets a receive time-out, so a hung
 * server fails the test instead of blocking it.
 */
#include "support/wire_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace postpics::testsupport {
namespace {

// A test that waits longer than this for its own server has found a fault.
constexpr int kRawTimeoutSeconds = 20;

int connectToLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("wire client: socket failed");
  timeval timeout{kRawTimeoutSeconds, 0};
  // When the time-out expires, recv fails, and that ends receiveAll as any other error would.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    // Returning -1 rather than throwing lets acceptsConnections treat a refused connect as an
    // answer.
    return -1;
  }
  return fd;
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  // Returning the full size times count tells libcurl the whole chunk was taken; any other count
  // aborts the transfer.
  return size * count;
}

}  // namespace

RawConnection::RawConnection(int port) : fd_(connectToLoopback(port)) {
  if (fd_ < 0) throw std::runtime_error("wire client: cannot connect");
}

RawConnection::~RawConnection() { close(fd_); }

void RawConnection::send(std::string_view bytes) {
  // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE. A short send also
  // counts as failure.
  if (::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("wire client: send failed");
  }
}

std::string RawConnection::receiveAll() {
  std::string received;
  char buffer[16 * 1024];
  ssize_t count;
  while ((count = recv(fd_, buffer, sizeof buffer, 0)) > 0) received.append(buffer, static_cast<std::size_t>(count));
  // A receive time-out also leaves count below 0, but only ECONNRESET marks a reset. A count of 0
  // is an orderly close.
  reset_ = count < 0 && errno == ECONNRESET;
  return received;
}

std::string exchangeRaw(int port, std::string_view request) {
  RawConnection connection(port);
  connection.send(request);
  return connection.receiveAll();
}

bool acceptsConnections(int port) {
  const int fd = connectToLoopback(port);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

FetchResult fetch(const std::string& url, const FetchOptions& options) {
  FetchResult result;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // This keeps libcurl from using signals for its time-outs, since those would reach the whole
  // test process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // A given CA file replaces both the default bundle and the default directory, so that CA alone
  // is trusted.
  if (!options.caFile.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  }
  if (options.postBody) {
    // An explicit size lets the body hold NUL bytes. libcurl reads postBody's buffer in place, and
    // options outlives curl_easy_perform here.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(options.postBody->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, options.postBody->data());
  }
  result.code = curl_easy_perform(curl);
  // status stays 0 when no response arrived, as after a refused or timed-out connect.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace postpics::testsupport
