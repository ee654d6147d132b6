#pragma once
// A non-blocking TCP connection whose every wait also watches the server's stop signal:
// the plain-HTTP stream, and the transport under the TLS one.

#include <optional>

#include "support/byte_stream.h"
#include "support/stop_signal.h"

namespace postpics::testsupport {

class SocketChannel : public ByteStream {
 public:
  // Takes ownership of fd, which must be non-blocking.
  SocketChannel(int fd, const StopSignal& stop);
  ~SocketChannel() override;
  SocketChannel(const SocketChannel&) = delete;
  SocketChannel& operator=(const SocketChannel&) = delete;

  int fd() const { return fd_; }
  // Waits until fd reports one of events (or an error, which the next call then sees); false
  // when the server stops first or timeoutMs (negative: none) passes.
  bool waitFor(short events, int timeoutMs = -1);
  // The first byte the client sends, left unread; nothing when it closes or the server stops first.
  std::optional<unsigned char> peekFirstByte();

  std::size_t read(char* buffer, std::size_t capacity) override;
  bool write(std::string_view bytes) override;
  void finish() override;
  void cut() override;
  void reset() override;
  void idleUntilClosed() override;
  bool pause(std::chrono::milliseconds duration) override;

 private:
  // Reads and drops what the peer sends until it closes; each wait lasts at most timeoutMs.
  void drain(int timeoutMs);

  int fd_;
  const StopSignal& stop_;
};

}  // namespace postpics::testsupport
