#include "web/connection_pool.h"

#include <memory>

namespace postpics {
namespace {

// Enough kept connections for every picture in flight on a few hosts at once.
constexpr long kKeptConnections = 16;

struct ThreadPool {
  std::string extraCaFile;
  std::unique_ptr<ConnectionPool> pool;
};

}  // namespace

ConnectionPool::ConnectionPool() : multi_(curl_multi_init()), share_(curl_share_init()) {
  if (multi_ != nullptr && (curl_multi_setopt(multi_, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX) != CURLM_OK ||
                            curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kKeptConnections) != CURLM_OK)) {
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
  }
  // The pool belongs to one thread, so the share needs no lock functions.
  if (share_ != nullptr &&
      (curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK ||
       curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK)) {
    curl_share_cleanup(share_);
    share_ = nullptr;
  }
}

ConnectionPool::~ConnectionPool() {
  // The multi handle closes the kept connections; the share is free once no handle uses it.
  curl_multi_cleanup(multi_);
  curl_share_cleanup(share_);
}

ConnectionPool* ConnectionPool::forThread(const std::string& extraCaFile) {
  // Requests of the program run on its one thread; tests and benchmarks may request from
  // others, each with a pool of its own, as libcurl handles must not be used by two threads.
  thread_local ThreadPool current;
  if (!current.pool || current.extraCaFile != extraCaFile) {
    current.pool.reset();
    current.pool.reset(new ConnectionPool());
    current.extraCaFile = extraCaFile;
  }
  return current.pool->usable() ? current.pool.get() : nullptr;
}

bool ConnectionPool::lendTo(CURL* handle) const {
  return curl_easy_setopt(handle, CURLOPT_SHARE, share_) == CURLE_OK;
}

}  // namespace postpics
