#include "app/input_hold.h"

#include <QCoreApplication>
#include <QInputEvent>

#include <algorithm>
#include <utility>

namespace postpics {
namespace {

// What the window system hands a window of the program for the user: the mouse, the keys, the
// wheel, touch and pen, and the pointer entering and leaving.
bool isUserInput(const QObject* receiver, const QEvent* event) {
  if (!receiver->isWindowType() || !event->spontaneous()) return false;
  return dynamic_cast<const QInputEvent*>(event) != nullptr || event->type() == QEvent::Leave;
}

const QEvent::Type kReplayType = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

// One held input on its way through the event loop back to its window.
class InputHold::Replay : public QEvent {
 public:
  explicit Replay(Held input) : QEvent(kReplayType), input(std::move(input)) {}
  Held input;
};

InputHold::InputHold(QObject* parent, InputTap tap) : QObject(parent), tap_(std::move(tap)) {
  QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() {
  QCoreApplication::instance()->removeEventFilter(this);
}

void InputHold::runHoldingInput() {
  holding_ = true;
  QCoreApplication::processEvents();
  holding_ = false;
  // On its way at once: the command's next pass between rows delivers it, or the event loop once
  // the command is over. A transfer's pass that comes first only holds it again.
  handOn();
}

void InputHold::handOn() {
  if (holding_) return;
  for (Held& input : std::exchange(held_, {})) {
    QCoreApplication::postEvent(this, new Replay(std::move(input)));
    ++replaysOnTheirWay_;
  }
}

void InputHold::customEvent(QEvent* event) {
  if (event->type() != kReplayType) return;
  --replaysOnTheirWay_;
  Held& input = static_cast<Replay*>(event)->input;
  if (holding_) {
    // Back in its place among what this pass holds, ahead of anything the user did after it.
    const auto later = std::upper_bound(held_.begin(), held_.end(), input.order,
                                        [](std::uint64_t order, const Held& other) { return order < other.order; });
    held_.insert(later, std::move(input));
  } else if (input.window) {
    QCoreApplication::sendEvent(input.window, input.event.get());
  }
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  if (!isUserInput(watched, event)) return false;
  switch (tap_ ? tap_(watched, *event) : Tapped::No) {
    case Tapped::Taken: return true;
    case Tapped::DeliverNow: return false;
    case Tapped::No: break;
  }
  // Outside a transfer's pass input goes straight on, unless earlier input still waits or is on
  // its way: then it queues behind that, so the user's input keeps its order.
  if (!holding_ && held_.empty() && replaysOnTheirWay_ == 0) return false;
  held_.push_back({watched, std::unique_ptr<QEvent>(event->clone()), nextOrder_++});
  if (!holding_) handOn();
  return true;
}

}  // namespace postpics
