#pragma once
// A non-blocking TCP connection that waits in short polls and gives up as soon as the server
// stops: the plain-HTTP stream, and the transport under the TLS one.

#include <atomic>
#include <optional>

#include "support/byte_stream.h"

namespace postpics::testsupport {

class SocketChannel : public ByteStream {
 public:
  // Takes ownership of fd, which must be non-blocking.
  SocketChannel(int fd, const std::atomic<bool>& stopping);
  ~SocketChannel() override;
  SocketChannel(const SocketChannel&) = delete;
  SocketChannel& operator=(const SocketChannel&) = delete;

  // The first byte the client sends, left unread; nothing when it closes or the server stops first.
  std::optional<unsigned char> peekFirstByte();

  std::size_t read(char* buffer, std::size_t capacity) override;
  bool write(std::string_view bytes) override;
  void finish() override;
  void idleUntilClosed() override;

 private:
  // Waits until fd reports one of events; false when the server stops.
  bool waitFor(short events);

  int fd_;
  const std::atomic<bool>& stopping_;
};

}  // namespace postpics::testsupport
