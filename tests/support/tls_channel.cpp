/*
 * Wraps a SocketChannel in an OpenSSL server connection. TlsContext loads the certificate chain
 * and key once, and each TlsChannel makes its SSL object from that context and binds it to the
 * transport's descriptor. Every OpenSSL call goes through retry, which turns a want-read or
 * want-write into a wait on the transport, so a stalled peer or a stopped transport ends the call
 * instead of spinning. handshake comes before read and write, and finish sends close_notify before
 * finishing the transport; cut, reset, idleUntilClosed and pause go straight to the transport.
 */
#include "support/tls_channel.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace postpics::testsupport {

TlsContext::TlsContext(const ServerCertificate& certificate) : context_(SSL_CTX_new(TLS_server_method())) {
  if (context_ == nullptr ||
      SSL_CTX_use_certificate_chain_file(context_, certificate.certificateFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context_, certificate.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    // SSL_CTX_free does nothing on null, so this one path covers a failed SSL_CTX_new as well as a
    // failed load. The error queue is cleared so the failure does not linger on this thread.
    SSL_CTX_free(context_);
    ERR_clear_error();
    throw std::runtime_error("forum server: cannot load " + certificate.certificateFile);
  }
}

TlsContext::~TlsContext() { SSL_CTX_free(context_); }

TlsChannel::TlsChannel(SocketChannel& transport, const TlsContext& context)
    : transport_(transport), ssl_(SSL_new(context.get())) {
  if (ssl_ == nullptr || SSL_set_fd(ssl_, transport.fd()) != 1) {
    // SSL_free does nothing on null, so this covers both a failed SSL_new and a failed SSL_set_fd.
    SSL_free(ssl_);
    throw std::runtime_error("forum server: SSL_new failed");
  }
}

TlsChannel::~TlsChannel() {
  SSL_free(ssl_);
  // This thread's OpenSSL error queue would otherwise outlive the connection.
  ERR_clear_error();
}

template <typename Call>
int TlsChannel::retry(Call call) {
  for (;;) {
    const int result = call();
    // Any positive result is success. Zero or below goes to SSL_get_error to learn whether OpenSSL
    // only needs the socket to become readable or writable.
    if (result > 0) return result;
    const int error = SSL_get_error(ssl_, result);
    const short events = error == SSL_ERROR_WANT_READ    ? POLLIN
                         : error == SSL_ERROR_WANT_WRITE ? POLLOUT
                                                         : 0;
    // Any other error, or a failed wait, hands the non-positive result back to the caller.
    if (events == 0 || !transport_.waitFor(events)) return result;
  }
}

bool TlsChannel::handshake() {
  return retry([this] { return SSL_accept(ssl_); }) == 1;
}

std::size_t TlsChannel::read(char* buffer, std::size_t capacity) {
  // SSL_read takes an int, so capacities above INT_MAX are clamped; a shorter read is normal.
  const int size = static_cast<int>(std::min<std::size_t>(capacity, INT_MAX));
  const int received = retry([&] { return SSL_read(ssl_, buffer, size); });
  // End of stream, errors and a stop all come back as 0.
  return received > 0 ? static_cast<std::size_t>(received) : 0;
}

bool TlsChannel::write(std::string_view bytes) {
  // Large enough for whole bursts of records, small enough for an int.
  constexpr std::size_t kPiece = 1 << 20;
  while (!bytes.empty()) {
    const int size = static_cast<int>(std::min(bytes.size(), kPiece));
    // Whatever count comes back is dropped from the front of bytes before the next piece is sent.
    const int sent = retry([&] { return SSL_write(ssl_, bytes.data(), size); });
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void TlsChannel::finish() {
  // 0 means our close_notify went out and the client's has not come yet: enough for us.
  retry([this] {
    const int result = SSL_shutdown(ssl_);
    // Mapping 0 to 1 makes retry stop. A negative result still waits on the socket as long as
    // OpenSSL asks for it.
    return result == 0 ? 1 : result;
  });
  // The transport is finished whatever the shutdown result was.
  transport_.finish();
}

void TlsChannel::cut() { transport_.cut(); }

void TlsChannel::reset() { transport_.reset(); }

void TlsChannel::idleUntilClosed() { transport_.idleUntilClosed(); }

bool TlsChannel::pause(std::chrono::milliseconds duration) { return transport_.pause(duration); }

}  // namespace postpics::testsupport
