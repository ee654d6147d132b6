#pragma once
// The project's own forum on 127.0.0.1: one port that answers plain HTTP and TLS alike
// (told apart by the first byte a client sends; a TLS handshake starts with 0x16).
// Tests register what each path answers, then assert on the requests exactly as they
// arrived on the wire. A test can also make chosen requests fail in passing (failNext, see
// forum_faults.h), cut TLS handshakes, and have a path name its versions and answer ranges
// (version, see forum_versions.h); every request, faulted or not, is in the log. Started by the
// constructor; the destructor stops it, ends every connection (stalled ones included) and joins
// every thread, so nothing listens afterwards.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/forum_faults.h"
#include "support/forum_versions.h"
#include "support/http_messages.h"
#include "support/test_certificates.h"

namespace postpics::testsupport {

// What the forum does with a connection once it has answered a request on it.
enum class ConnectionUse {
  KeepAlive,              // waits for the client's next request, as real web servers do
  CloseAfterEachAnswer,   // says "Connection: close" and closes
  HangUpAfterEachAnswer,  // says nothing of closing, then closes: an idle connection the server ends
  GoSilentAfterEachAnswer,  // says nothing, keeps the connection and never answers on it again:
                            // a kept connection dropped somewhere on the way without a word
};

struct ServerOptions {
  int port = 0;  // 0: a free port chosen by the system
  // What the TLS side presents; trustedServerCertificate() when not set.
  // untrustedServerCertificate() serves one signed by a CA no client is told about.
  std::optional<ServerCertificate> certificate{};
  ConnectionUse connections = ConnectionUse::KeepAlive;
  // Speaks plain HTTP only, as a web server's http port does: a TLS handshake is read as a
  // request it cannot parse and answered with a plain "400 Bad Request".
  bool plainHttpOnly = false;
};

class ForumServer {
 public:
  explicit ForumServer(ServerOptions options = {});
  ~ForumServer();
  ForumServer(const ForumServer&) = delete;
  ForumServer& operator=(const ForumServer&) = delete;

  int port() const;
  std::string host() const;                             // "127.0.0.1:<port>", the forum host for both schemes
  std::string httpUrl(std::string_view target) const;   // "http://127.0.0.1:<port>" + target
  std::string httpsUrl(std::string_view target) const;  // "https://127.0.0.1:<port>" + target
  // PEM file of the test CA that clients are told to trust: it signed trustedServerCertificate(),
  // the certificate every server presents unless its options name another.
  static const std::string& caFile();

  // Answers requests whose path (before '?') equals path; a later call for the same path
  // replaces the handler. Unregistered paths get 404.
  void handle(std::string path, Handler handler);

  // The next times requests that matches accepts get fault instead of their healthy answer.
  // Rules are tried in the order given; each serves until its count runs out.
  void failNext(RequestMatcher matches, Fault fault, int times = 1);
  // The same for the requests whose path (before '?') equals path.
  void failNext(std::string path, Fault fault, int times = 1);
  // Forgets every fault rule, used up or not.
  void clearFaults();
  // The next times TLS connections are closed in the middle of their handshake, before any
  // request; connectionCount() counts them.
  void cutNextHandshakes(int times);
  // The same, but the client's first handshake message is read before a proper close (FIN), so
  // the client meets the end of the stream rather than a reset.
  void endNextHandshakes(int times);
  // From now on the 200 answers of path carry versioning's validators and take its ranges; the
  // answers are counted (for newEtagEachAnswer) from here.
  void version(std::string path, Versioning versioning);

  // How many connections clients have opened so far.
  int connectionCount() const;
  // Every request so far, in the order their header blocks were complete.
  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requestsTo(std::string_view path) const;
  // Waits until at least count requests have arrived; false when timeout passes first.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
  void clearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace postpics::testsupport
