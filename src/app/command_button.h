#pragma once
// The button 按钮1: "分析" while no command runs, the running command's "停止" while one does.
// It acts on a click as buttons do: on the release of the mouse inside it (dragging off before
// the release cancels), or of Space or Enter while it has the focus. A click means what the
// button read when it was pressed, and a press that comes too soon after the button changed is
// no click at all:
// - the button changing between "分析" and "停止" lets go of a press under way: a key or a mouse
//   button held on "停止" through the end of the command starts no second one when let go;
// - pressed within the desktop's double-click interval after a click of it started a command, or
//   after a command ended, it does nothing: the second click of a double click that started or
//   stopped a command neither stops it nor starts another, whenever the window takes it.
// A click by the program (click(), the desktop's accessibility action) has no press and acts on
// what the button reads.

#include <QElapsedTimer>
#include <QPushButton>

#include <optional>

namespace postpics {

class CommandButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CommandButton(QWidget* parent);

  // Offered, the button reads "停止" and a click of it asks for the stop; withdrawn, it reads "分析".
  void offerStop(bool offered);
  bool stopOffered() const { return stopOffered_; }
  // Space, and Enter and Return, which act as Space does.
  static bool isClickKey(const QKeyEvent& event);

 signals:
  void analyseClicked();
  void stopClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void notePress();
  void act();
  static bool withinDoubleClick(const QElapsedTimer& since);

  bool stopOffered_ = false;
  // Whether the press of the gesture under way counts: it came not too soon after the button
  // changed, nor did the button change since. Nothing for a click by the program.
  std::optional<bool> pressCounts_;
  QElapsedTimer sinceClickStartedCommand_;
  QElapsedTimer sinceCommandEnded_;
};

}  // namespace postpics
