#pragma once
// The project's own forum on 127.0.0.1: one port that answers plain HTTP and TLS alike
// (told apart by the first byte a client sends; a TLS handshake starts with 0x16).
// Tests register what each path answers, then assert on the requests exactly as they
// arrived on the wire. Started by the constructor, stopped by the destructor.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace postpics::testsupport {

struct RecordedRequest {
  bool tls = false;
  std::string requestLine;               // "GET /p/1?x=2 HTTP/1.1"
  std::string method;                    // "GET"
  std::string target;                    // "/p/1?x=2", as sent
  std::string path;                      // "/p/1", the target before '?'
  std::vector<std::string> headerLines;  // in arrival order, without CR LF
  std::string body;

  // Value of the first header line with this name (ASCII case ignored), trimmed; "" when absent.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
  // The query value of key in target, undecoded; "" when absent.
  std::string queryValue(std::string_view key) const;
};

struct Reply {
  enum class Ending {
    Complete,          // the whole body, then the connection closes
    CutMidBody,        // Content-Length of the whole body, half of it sent, then the connection closes
    StallAfterHeaders, // the headers, then silence until the client gives up or the server stops
  };

  int status = 200;
  std::string reason = "OK";
  // Sent in this order; Content-Length (and Connection: close) are added by the server
  // unless rawHeaderBlock is set.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  Ending ending = Ending::Complete;
  // When not empty, sent verbatim instead of the status line and headers (must end in CR LF CR LF).
  std::string rawHeaderBlock;

  static Reply text(std::string body, std::string contentType = "text/plain; charset=utf-8");
  static Reply redirect(std::string location, int status = 302);
  static Reply notFound();
  static Reply serverError();
};

using Handler = std::function<Reply(const RecordedRequest&)>;

struct ServerOptions {
  // Serve a certificate signed by a CA the tests do not hand to the client.
  bool untrustedCertificate = false;
};

class ForumServer {
 public:
  explicit ForumServer(ServerOptions options = {});
  ~ForumServer();
  ForumServer(const ForumServer&) = delete;
  ForumServer& operator=(const ForumServer&) = delete;

  int port() const;
  std::string host() const;  // "127.0.0.1:<port>", the forum host for both schemes
  std::string httpUrl(std::string_view target) const;   // "http://127.0.0.1:<port>" + target
  std::string httpsUrl(std::string_view target) const;  // "https://127.0.0.1:<port>" + target
  // PEM file of the test CA that signed the trusted server certificate.
  static const std::string& caFile();

  // Answers requests whose path (before '?') equals path. Unregistered paths get 404.
  void handle(std::string path, Handler handler);

  std::vector<RecordedRequest> requests() const;
  void clearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace postpics::testsupport
