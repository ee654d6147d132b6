#pragma once
// The user's clicks and keys, held back while a transfer waits and handed on, in their order, at
// the first event pass that is not a transfer's: the command's next pass between rows, or the
// event loop once the command is over. No handler of the user's runs in the middle of a request.
//
// Qt's own way, a pass that excludes user input, is no use here: Qt counts the desktop's close
// request as user input and holds it too, and closing the window is exactly what has to get
// through a long wait. So a transfer's pass runs every event, and this takes the input out of it
// where the window system hands it to the program's windows.
//
// Held input is handed on by posting it: it reaches its window from the event loop, never from
// inside this filter or the pass that let it go, so a command it starts runs on a stack of its own.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace postpics {

// What becomes of an input the tap has seen.
enum class Tapped {
  No,          // the hold's: held in a transfer's pass, else delivered in its order
  Taken,       // used up by the tap: neither held nor delivered
  DeliverNow,  // delivered at once, also in a transfer's pass
};
// The input that must not wait for the command: the user's stop, whether it is a key the tap takes
// or a click of the stop button that goes to the button at once. Given the window the input is for.
using InputTap = std::function<Tapped(const QObject* window, const QEvent& event)>;

class InputHold : public QObject {
 public:
  // Watches every event of the application from now on; tap sees the user's input first.
  explicit InputHold(QObject* parent, InputTap tap = {});
  ~InputHold() override;

  // Runs the events already waiting, never waits for new ones; the user's input among them is held.
  void runHoldingInput();
  // Posts what was held to its windows, in order; the next event pass delivers it.
  void handOn();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> window;
    std::unique_ptr<QEvent> event;
    std::uint64_t order;  // when the user gave it, among all held input
  };
  class Replay;

  InputTap tap_;
  std::vector<Held> held_;
  bool holding_ = false;
  int replaysOnTheirWay_ = 0;  // posted by handOn, not delivered yet
  std::uint64_t nextOrder_ = 0;
};

}  // namespace postpics
