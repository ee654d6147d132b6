#include "app/input_hold.h"

#include <QCoreApplication>
#include <QInputEvent>

#include <utility>

namespace postpics {
namespace {

// What the window system hands a window of the program for the user: the mouse, the keys, the
// wheel, touch and pen, and the pointer entering and leaving.
bool isUserInput(const QObject* receiver, const QEvent* event) {
  if (!receiver->isWindowType() || !event->spontaneous()) return false;
  return dynamic_cast<const QInputEvent*>(event) != nullptr || event->type() == QEvent::Leave;
}

}  // namespace

InputHold::InputHold(QObject* parent) : QObject(parent) {
  QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() {
  QCoreApplication::instance()->removeEventFilter(this);
}

void InputHold::runHoldingInput() {
  holding_ = true;
  QCoreApplication::processEvents();
  holding_ = false;
  // Should no pass between rows come, the event loop hands the input on once the command is over.
  if (!held_.empty()) QMetaObject::invokeMethod(this, &InputHold::handOn, Qt::QueuedConnection);
}

void InputHold::handOn() {
  if (holding_ || handingOn_) return;
  handingOn_ = true;
  for (Held& input : std::exchange(held_, {})) {
    if (input.window) QCoreApplication::sendEvent(input.window, input.event.get());
  }
  handingOn_ = false;
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  if (holding_) {
    if (!isUserInput(watched, event)) return false;
    held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
  }
  // Whatever the first pass after a transfer runs, the input held before it comes first.
  if (!held_.empty()) handOn();
  return false;
}

}  // namespace postpics
