#pragma once
// The sockets, TLS sessions and name lookups kept between requests. A far-away forum costs a
// round trip for every TCP handshake and one more for every TLS handshake; keeping them turns
// each request after the first into a single round trip.
//
// Only these survive a request. Every request still gets its own fresh easy handle (no
// remembered cookies, options or cache), and every connection, new or kept, was verified
// against the trust it was opened with. libcurl never hands a request a kept connection of
// another scheme, host or port.

#include <curl/curl.h>

#include <string>

namespace postpics {

class ConnectionPool {
 public:
  // The calling thread's pool for connections trusted with the system store plus extraCaFile.
  // A different extra CA file than last time closes the kept connections first: they were
  // verified against trust that no longer holds. Null when libcurl cannot make one.
  static ConnectionPool* forThread(const std::string& extraCaFile);

  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // Runs the transfers of this thread; keeps the idle connections they leave.
  CURLM* multi() const { return multi_; }
  // Lends a fresh handle the pool's TLS sessions and name lookups.
  bool lendTo(CURL* handle) const;

 private:
  ConnectionPool();
  bool usable() const { return multi_ != nullptr && share_ != nullptr; }

  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;
};

}  // namespace postpics
