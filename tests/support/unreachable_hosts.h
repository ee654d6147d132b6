#pragma once
// Forums that are gone, as a network outage leaves them, on 127.0.0.1: a port where nothing
// listens (every connect is refused at once) and a black hole (every connect goes unanswered
// until the client's connect time-out).

#include <string>

namespace postpics::testsupport {

// A port held bound but never listened on, so a connect is refused. Held, not let go: a port
// let go is free for the next server that asks the system for one, a test's forum running
// beside this one included, and a connect would then reach it.
class PortWithNothingListening {
 public:
  PortWithNothingListening();
  ~PortWithNothingListening();
  PortWithNothingListening(const PortWithNothingListening&) = delete;
  PortWithNothingListening& operator=(const PortWithNothingListening&) = delete;

  int port() const { return port_; }
  std::string host() const;  // "127.0.0.1:<port>"

 private:
  int socket_ = -1;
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
