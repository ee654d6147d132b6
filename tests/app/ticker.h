#pragma once
// A test's look at the window every few milliseconds while a command runs. Its timer runs only
// in the passes the command lets the window have, so the ticks counted while a transfer waits
// are passes the window had.

#include <QTimer>

#include <functional>

namespace postpics::testing {

// How often the tests look at the window.
inline constexpr int kTickMilliseconds = 10;

// Runs action every tick and counts the ticks.
class Ticker {
 public:
  explicit Ticker(std::function<void(Ticker&)> action = {}) : action_(std::move(action)) {
    timer_.setInterval(kTickMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
  }
  void stop() { timer_.stop(); }
  int ticks() const { return ticks_; }

 private:
  void tick() {
    ++ticks_;
    if (action_) action_(*this);
  }

  std::function<void(Ticker&)> action_;
  QTimer timer_;
  int ticks_ = 0;
};

}  // namespace postpics::testing
