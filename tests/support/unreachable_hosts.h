#pragma once
// Forums that are gone, as a network outage leaves them, on 127.0.0.1: a port where nothing
// listens (every connect is refused at once) and a black hole (every connect goes unanswered
// until the client's connect time-out).

#include <string>

namespace postpics::testsupport {

// A port that was bound and let go again: nothing listens on it, so a connect is refused.
class PortWithNothingListening {
 public:
  PortWithNothingListening();
  int port() const { return port_; }
  std::string host() const;  // "127.0.0.1:<port>"

 private:
  int port_ = 0;
};

// A listening socket whose queue of connections is full and is never taken from. Linux drops the
// handshake of every further connect to it instead of refusing it, as a host behind a firewall
// that drops packets does: the client hears nothing until its connect time-out.
class BlackHole {
 public:
  BlackHole();
  ~BlackHole();
  BlackHole(const BlackHole&) = delete;
  BlackHole& operator=(const BlackHole&) = delete;

  int port() const { return port_; }
  std::string host() const;  // "127.0.0.1:<port>"

 private:
  int listener_ = -1;
  int filler_ = -1;  // the one connection that fills the queue
  int port_ = 0;
};

}  // namespace postpics::testsupport
