#pragma once
// The clients the forum's own tests talk to it with: raw bytes over a plain socket, where the
// exact bytes matter, and libcurl for what a real HTTP client does (TLS with certificate
// checks, redirects, large bodies).

#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

namespace postpics::testsupport {

// A plain connection to 127.0.0.1:port, connected by the constructor.
class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  void send(std::string_view bytes);
  // Everything the server sends until it closes the connection.
  std::string receiveAll();
  // Whether receiveAll ended on a reset (RST) rather than a proper close.
  bool wasReset() const { return reset_; }

 private:
  int fd_;
  bool reset_ = false;
};

// Sends request over a new RawConnection and returns everything the server sends back.
std::string exchangeRaw(int port, std::string_view request);

// Whether anything accepts a TCP connection on 127.0.0.1:port.
bool acceptsConnections(int port);

struct FetchOptions {
  std::string caFile{};  // the only CA trusted for https
  bool followRedirects = false;
  std::optional<std::string> postBody{};
  long timeoutSeconds = 30;
};

struct FetchResult {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
};

FetchResult fetch(const std::string& url, const FetchOptions& options = {});

}  // namespace postpics::testsupport
