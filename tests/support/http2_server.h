#pragma once
// A real HTTP/2 server over TLS on 127.0.0.1: nghttpd from Debian's nghttp2-server, serving the
// files of a folder with the test certificate. Started by the constructor, which returns once it
// accepts connections; the destructor stops it.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace postpics::testsupport {

class Http2Server {
 public:
  // Throws when nghttpd cannot be started.
  explicit Http2Server(const std::filesystem::path& folder);
  ~Http2Server();
  Http2Server(const Http2Server&) = delete;
  Http2Server& operator=(const Http2Server&) = delete;

  int port() const { return port_; }
  std::string httpsUrl(std::string_view target) const;  // "https://127.0.0.1:<port>" + target

 private:
  bool startOn(const std::filesystem::path& folder, int port);
  void stop();

  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace postpics::testsupport
