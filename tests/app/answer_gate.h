#pragma once
// Answers of the local forum held back until the test lets them go: the request has arrived, the
// program waits for its answer, and the test looks at the window meanwhile. The gate opens for
// good when it goes, so no server thread is left waiting when the server stops.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

namespace postpics::testing {

class AnswerGate {
 public:
  AnswerGate() = default;
  AnswerGate(const AnswerGate&) = delete;
  AnswerGate& operator=(const AnswerGate&) = delete;
  ~AnswerGate() { openForGood(); }

  // On the server's thread: notes that the request for path has arrived and waits until the test
  // lets it go. A test that never does fails after a minute instead of hanging.
  void hold(const std::string& path) {
    std::unique_lock lock(mutex_);
    waiting_.insert(path);
    changed_.wait_for(lock, kLongestHold, [&] { return open_ || letGo_.contains(path); });
    waiting_.erase(path);
  }

  // On the test's thread.
  bool isHolding(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    return waiting_.contains(path);
  }

  void letGo(const std::string& path) {
    const std::lock_guard lock(mutex_);
    letGo_.insert(path);
    changed_.notify_all();
  }

  void openForGood() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  static constexpr std::chrono::minutes kLongestHold{1};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> waiting_;
  std::set<std::string> letGo_;
  bool open_ = false;
};

}  // namespace postpics::testing
