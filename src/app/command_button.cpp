#include "app/command_button.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include "app/qt_text.h"
#include "window/window_texts.h"

namespace postpics {
namespace {

// The same key event as a Space, which QAbstractButton turns into a click on its release.
QKeyEvent asSpace(const QKeyEvent& event) {
  return QKeyEvent(event.type(), Qt::Key_Space, event.modifiers(), QStringLiteral(" "), event.isAutoRepeat());
}

}  // namespace

CommandButton::CommandButton(QWidget* parent) : QPushButton(toQString(kAnalyseButtonText), parent) {
  connect(this, &QAbstractButton::clicked, this, &CommandButton::act);
}

void CommandButton::offerStop(bool offered) {
  if (offered == stopOffered_) return;
  if (!offered) sinceCommandEnded_.start();
  stopOffered_ = offered;
  setText(toQString(offered ? kStopButtonText : kAnalyseButtonText));
  // A press under way is no click any more, wherever it is let go.
  if (pressCounts_) pressCounts_ = false;
}

bool CommandButton::withinDoubleClick(const QElapsedTimer& since) {
  return since.isValid() && since.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void CommandButton::notePress() {
  // Too soon to be a stop after the click that started the command, or to be a start after the
  // end of one: the second click of a double click.
  const QElapsedTimer& sinceChange = stopOffered_ ? sinceClickStartedCommand_ : sinceCommandEnded_;
  pressCounts_ = !withinDoubleClick(sinceChange);
}

void CommandButton::act() {
  const std::optional<bool> pressed = std::exchange(pressCounts_, std::nullopt);
  if (pressed == false) return;
  if (stopOffered_) {
    emit stopClicked();
    return;
  }
  // A click by the program is never half of a double click. Started before the command: the
  // command runs inside this call.
  if (pressed.has_value()) {
    sinceClickStartedCommand_.start();
  } else {
    sinceClickStartedCommand_.invalidate();
  }
  emit analyseClicked();
}

void CommandButton::mousePressEvent(QMouseEvent* event) {
  // The second press of a double click comes as a press as well, which is all that counts here.
  if (event->button() == Qt::LeftButton) notePress();
  QPushButton::mousePressEvent(event);
}

void CommandButton::mouseReleaseEvent(QMouseEvent* event) {
  QPushButton::mouseReleaseEvent(event);
  // A release off the button clicked nothing; its press is done with all the same.
  if (event->button() == Qt::LeftButton) pressCounts_.reset();
}

bool CommandButton::isClickKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_Space || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  if (!isClickKey(*event)) return QPushButton::keyPressEvent(event);
  if (!event->isAutoRepeat() && !isDown()) notePress();
  QKeyEvent space = asSpace(*event);
  QPushButton::keyPressEvent(&space);
  event->setAccepted(space.isAccepted());
}

void CommandButton::keyReleaseEvent(QKeyEvent* event) {
  if (!isClickKey(*event)) return QPushButton::keyReleaseEvent(event);
  QKeyEvent space = asSpace(*event);
  QPushButton::keyReleaseEvent(&space);
  event->setAccepted(space.isAccepted());
  // Let go without a click (the button changed meanwhile), its press is done with all the same.
  if (!event->isAutoRepeat()) pressCounts_.reset();
}

}  // namespace postpics
