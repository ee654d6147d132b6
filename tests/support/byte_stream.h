#pragma once
// One accepted connection as the HTTP side of the forum sees it, plain or TLS alike.
// Every call gives up when the server stops, so no connection can hold up its shutdown.

#include <chrono>
#include <cstddef>
#include <string_view>

namespace postpics::testsupport {

class ByteStream {
 public:
  virtual ~ByteStream() = default;

  // Waits for data and stores up to capacity bytes; 0 when the peer closed, the connection
  // failed or the server stops.
  virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
  // All of bytes, or false when the connection failed or the server stops.
  virtual bool write(std::string_view bytes) = 0;
  // Ends the exchange cleanly, so the peer reads everything sent and then a proper end.
  virtual void finish() = 0;
  // Ends the connection without the proper end of the protocol (no TLS close_notify), as a
  // forum whose connection breaks would.
  virtual void cut() = 0;
  // Breaks the connection with a reset (RST) once the peer has taken every byte sent so far, so
  // it reads exactly those and then the error.
  virtual void reset() = 0;
  // Stays silent until the peer goes away or the server stops; what the peer sends is dropped.
  virtual void idleUntilClosed() = 0;
  // Waits this long; false when the server stops first.
  virtual bool pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace postpics::testsupport
