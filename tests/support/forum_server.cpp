/*
 * Runs the test forum on the loopback address. One accepting thread polls the listening socket
 * together with the stop signal and starts one thread per connection. That thread tells plain HTTP
 * from TLS by the first byte and then reads, records and answers requests in a loop. Each request
 * is logged under the shared mutex before it is answered, so a faulted or failing request still
 * appears in requests(). Test-facing setters only change the shared tables or the atomic counters,
 * which serving threads consult on their next request or handshake.
 */
#include "support/forum_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "support/http_wire.h"
#include "support/socket_channel.h"
#include "support/stop_signal.h"
#include "support/tls_channel.h"

namespace postpics::testsupport {
namespace {

// The first byte of every TLS handshake record; no HTTP method starts with it.
constexpr unsigned char kTlsHandshakeRecord = 0x16;
constexpr int kListenBacklog = 128;
// Sent on a plainHttpOnly port in answer to a TLS hello; Connection: close tells the client
// nothing more follows.
constexpr std::string_view kBadRequest =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Reads errno at the throw, so nothing may overwrite it between the failing call and fail();
// listenOnLoopback restores it after close for this reason.
[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// OpenSSL writes to the socket with write(), which raises SIGPIPE when a client has gone;
// the connection's own error handling is all a test process wants.
void ignoreBrokenPipes() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

int listenOnLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) fail("forum server: socket");
  const int on = 1;
  // SO_REUSEADDR lets a test bind a fixed port again while earlier connections on it still linger.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, kListenBacklog) != 0) {
    // close() may change errno, so the bind or listen error is saved and put back for fail().
    const int error = errno;
    close(fd);
    errno = error;
    fail("forum server: cannot listen on 127.0.0.1");
  }
  return fd;
}

// As web servers do on connections they keep: each write of a reply goes out at once. With
// Nagle's rule the body would wait for the client to acknowledge the header block written before
// it, which a client delays by up to 40 ms, on every request of a kept connection.
void sendEachWriteAtOnce(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Reads what the client sent first (its TLS hello), as a server reads a request before it answers
// or closes: closing on unread bytes would reset the connection instead.
bool readClientsFirstWords(SocketChannel& socket) {
  char hello[16 * 1024];
  return socket.read(hello, sizeof hello) > 0;
}

int boundPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) fail("forum server: getsockname");
  return ntohs(address.sin_port);
}

}  // namespace

struct ForumServer::Impl {
  // One serving thread. Its lambda sets finished as the last step, so the accepting thread can
  // join it without waiting long.
  struct Connection {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  // The listening socket and port exist before the acceptor starts; the acceptor thread is started
  // last, in the body, once every member it reads is built.
  explicit Impl(const ServerOptions& options)
      : tls(options.certificate ? *options.certificate : trustedServerCertificate()),
        connectionUse(options.connections),
        plainHttpOnly(options.plainHttpOnly),
        listenFd(listenOnLoopback(options.port)),
        port(boundPort(listenFd)) {
    ignoreBrokenPipes();
    acceptor = std::thread([this] { acceptConnections(); });
  }

  // Order is required: raising stop wakes the acceptor and every channel built on stop. Joining
  // the acceptor guarantees connections is no longer changed. Only then are the serving threads
  // joined.
  ~Impl() {
    stop.raise();
    acceptor.join();
    close(listenFd);
    for (Connection& connection : connections) connection.thread.join();
  }

  void acceptConnections() {
    pollfd watched[2] = {{listenFd, POLLIN, 0}, {stop.fd(), POLLIN, 0}};
    while (!stop.raised()) {
      // Either descriptor can end the poll. After a stop, accept4 fails on the non-blocking socket
      // and the loop test ends the thread. EINTR is retried; any other poll error ends accepting.
      if (poll(watched, 2, -1) < 0 && errno != EINTR) return;
      const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) continue;
      sendEachWriteAtOnce(fd);
      // Counted at accept, before any handshake, so cut handshakes and plainHttpOnly refusals are
      // counted too.
      ++connectionCount;
      joinFinishedConnections();
      // std::list keeps this element's address fixed while other elements are added or erased,
      // which the reference captured by the thread relies on.
      Connection& connection = connections.emplace_back();
      connection.thread = std::thread([this, fd, &connection] {
        serve(fd);
        connection.finished = true;
      });
    }
  }

  void joinFinishedConnections() {
    for (auto it = connections.begin(); it != connections.end();) {
      if (!it->finished) {
        ++it;
        continue;
      }
      it->thread.join();
      it = connections.erase(it);
    }
  }

  void serve(int fd) {
    SocketChannel socket(fd, stop);
    // An empty result means the connection ended or stop was raised before any byte came; it is
    // dropped without a reply.
    const auto firstByte = socket.peekFirstByte();
    if (!firstByte) return;
    if (*firstByte != kTlsHandshakeRecord) {
      exchange(socket, false);
      return;
    }
    if (plainHttpOnly) {
      if (readClientsFirstWords(socket) && socket.write(kBadRequest)) socket.finish();
      return;
    }
    // takeOne lets each cut or end count serve exactly one connection even when several arrive at
    // once; cuts are used before ends.
    if (takeOne(handshakesToCut)) {
      socket.finish();
      return;
    }
    if (takeOne(handshakesToEnd)) {
      readClientsFirstWords(socket);
      socket.finish();
      return;
    }
    TlsChannel secure(socket, tls);
    if (secure.handshake()) exchange(secure, true);
  }

  // Loops on one connection until readRequest yields nothing or sendReply, which decides from
  // connectionUse, returns false; a kept connection stays here for its next request.
  void exchange(ByteStream& stream, bool overTls) {
    for (;;) {
      auto request = readRequest(stream, overTls);
      if (!request) return;
      record(*request);
      if (!sendReply(stream, answer(*request), connectionUse)) return;
    }
  }

  void record(const RecordedRequest& request) {
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
    }
    arrived.notify_all();
  }

  // Builds the reply in up to three stages: the handler's healthy answer, then the path's
  // versioning with a counter that is 1 for the first answer after version(), then the first fault
  // rule in registration order that still has uses. Example: rules for /a with counts 1 and 2
  // fault the first /a request with the first rule and the next two with the second.
  Reply answer(const RecordedRequest& request) {
    Reply reply = healthyAnswer(request);
    std::lock_guard lock(mutex);
    if (const auto found = versionings.find(request.path); found != versionings.end()) {
      reply = versioned(std::move(reply), request, found->second, ++answersTo[request.path]);
    }
    for (FaultRule& rule : faultRules) {
      if (rule.timesLeft > 0 && rule.matches(request)) {
        --rule.timesLeft;
        return withFault(std::move(reply), rule.fault);
      }
    }
    return reply;
  }

  // The handler is copied under the lock and run outside it, so a slow or stalling handler does
  // not block recording on other connections.
  Reply healthyAnswer(const RecordedRequest& request) {
    Handler handler;
    {
      std::lock_guard lock(mutex);
      const auto found = handlers.find(request.path);
      if (found == handlers.end()) return Reply::notFound();
      handler = found->second;
    }
    try {
      return handler(request);
    } catch (const std::exception& error) {
      // A broken handler shows up as a 500 whose body names the fault, not as a hung test.
      Reply reply = Reply::serverError();
      reply.body = error.what();
      return reply;
    }
  }

  // Takes one use only while count is above zero, retrying when another thread changed it in
  // between, so it never drops below zero. Example: with count 1 and two threads, one stores 0 and
  // the other reloads 0 and gets false.
  static bool takeOne(std::atomic<int>& count) {
    int left = count.load();
    while (left > 0 && !count.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
  }

  struct FaultRule {
    RequestMatcher matches;
    Fault fault;
    int timesLeft;
  };

  const TlsContext tls;
  const ConnectionUse connectionUse;
  const bool plainHttpOnly;
  std::atomic<int> connectionCount{0};
  StopSignal stop;
  const int listenFd;
  const int port;

  mutable std::mutex mutex;
  mutable std::condition_variable arrived;
  std::map<std::string, Handler, std::less<>> handlers;
  std::vector<RecordedRequest> requests;
  std::vector<FaultRule> faultRules;
  std::map<std::string, Versioning, std::less<>> versionings;
  std::map<std::string, int, std::less<>> answersTo;
  std::atomic<int> handshakesToCut{0};
  std::atomic<int> handshakesToEnd{0};

  // Touched by the accepting thread only, and by the destructor once that thread has ended.
  std::list<Connection> connections;
  std::thread acceptor;
};

ForumServer::ForumServer(ServerOptions options) : impl_(std::make_unique<Impl>(options)) {}

ForumServer::~ForumServer() = default;

int ForumServer::port() const { return impl_->port; }

std::string ForumServer::host() const { return "127.0.0.1:" + std::to_string(impl_->port); }

std::string ForumServer::httpUrl(std::string_view target) const { return "http://" + host() + std::string(target); }

std::string ForumServer::httpsUrl(std::string_view target) const { return "https://" + host() + std::string(target); }

const std::string& ForumServer::caFile() { return trustedServerCertificate().caFile; }

void ForumServer::handle(std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handlers[std::move(path)] = std::move(handler);
}

void ForumServer::failNext(RequestMatcher matches, Fault fault, int times) {
  std::lock_guard lock(impl_->mutex);
  impl_->faultRules.push_back({std::move(matches), std::move(fault), times});
}

void ForumServer::failNext(std::string path, Fault fault, int times) {
  failNext([path = std::move(path)](const RecordedRequest& request) { return request.path == path; }, std::move(fault),
           times);
}

void ForumServer::clearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faultRules.clear();
}

// Adds to any count not yet used up rather than replacing it.
void ForumServer::cutNextHandshakes(int times) { impl_->handshakesToCut += times; }

void ForumServer::endNextHandshakes(int times) { impl_->handshakesToEnd += times; }

void ForumServer::version(std::string path, Versioning versioning) {
  std::lock_guard lock(impl_->mutex);
  // Erasing the count restarts the answer numbering passed to versioned() from this call.
  impl_->answersTo.erase(path);
  impl_->versionings[std::move(path)] = versioning;
}

int ForumServer::connectionCount() const { return impl_->connectionCount; }

std::vector<RecordedRequest> ForumServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::vector<RecordedRequest> ForumServer::requestsTo(std::string_view path) const {
  std::vector<RecordedRequest> matching;
  // requests() returns a copy taken under the lock, so filtering and moving out of it needs no
  // lock.
  for (RecordedRequest& request : requests()) {
    if (request.path == path) matching.push_back(std::move(request));
  }
  return matching;
}

bool ForumServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  // The predicate is checked before any wait, so requests already logged count; false only when
  // the timeout passes with fewer than count.
  return impl_->arrived.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

void ForumServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

}  // namespace postpics::testsupport
