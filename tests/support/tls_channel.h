#pragma once
// The TLS side of the forum: OpenSSL over a SocketChannel, waiting on the socket whenever
// OpenSSL asks for it, so the stop signal ends a stalled handshake or transfer too.

#include <openssl/types.h>

#include "support/byte_stream.h"
#include "support/socket_channel.h"
#include "support/test_certificates.h"

namespace postpics::testsupport {

// The certificate and key a server presents, loaded once per server.
class TlsContext {
 public:
  explicit TlsContext(const ServerCertificate& certificate);
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  SSL_CTX* get() const { return context_; }

 private:
  SSL_CTX* context_;
};

class TlsChannel : public ByteStream {
 public:
  TlsChannel(SocketChannel& transport, const TlsContext& context);
  ~TlsChannel() override;
  TlsChannel(const TlsChannel&) = delete;
  TlsChannel& operator=(const TlsChannel&) = delete;

  // The server side of the handshake; false when the client gives up (an untrusted
  // certificate, say) or the server stops.
  bool handshake();

  std::size_t read(char* buffer, std::size_t capacity) override;
  bool write(std::string_view bytes) override;
  void finish() override;
  void cut() override;
  void reset() override;
  void idleUntilClosed() override;
  bool pause(std::chrono::milliseconds duration) override;

 private:
  // Repeats call while OpenSSL waits for the socket; the last result, above 0 on success.
  template <typename Call>
  int retry(Call call);

  SocketChannel& transport_;
  SSL* ssl_;
};

}  // namespace postpics::testsupport
