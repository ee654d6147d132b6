#pragma once
// Ends the test process when a row still runs long after its deadline. A command that loops or
// waits for ever would otherwise hold the suite until ctest's own time-out, or for ever when the
// test binary runs alone, without saying which row hung.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace postpics::faults {

class HangGuard {
 public:
  HangGuard(std::string what, std::chrono::seconds limit)
      : watcher_([this, what = std::move(what), limit] {
          std::unique_lock lock(mutex_);
          if (finished_.wait_for(lock, limit, [this] { return done_; })) return;
          std::fprintf(stderr, "%s still runs after %lld s: it hangs\n", what.c_str(),
                       static_cast<long long>(limit.count()));
          std::abort();
        }) {}
  ~HangGuard() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    finished_.notify_one();
    watcher_.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread watcher_;  // last: starts once the members it waits on exist
};

}  // namespace postpics::faults
