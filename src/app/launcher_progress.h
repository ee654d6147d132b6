#pragma once
// A download's progress on the program's icon in the desktop's launcher. KDE's task manager and
// the docks of GNOME and Ubuntu read the signal com.canonical.Unity.LauncherEntry.Update on the
// session bus, for the application whose desktop file its app_uri names, with the properties
// "progress" (0 to 1) and "progress-visible".
//
// A row is done every few milliseconds on a fast forum; the icon needs no more than a few updates
// a second, so updates closer together than that are left out, except the one that reaches the
// whole. Without a session bus nothing is sent.

#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>

namespace postpics {

class LauncherProgress {
 public:
  // Milliseconds on a clock that never goes back.
  using Clock = std::function<std::int64_t()>;
  // Hands the properties of one update to the desktop.
  using Send = std::function<void(const QVariantMap& properties)>;

  // The fewest milliseconds between two updates: four a second.
  static constexpr std::int64_t kUpdateMilliseconds = 250;

  // The steady clock, and the session bus.
  LauncherProgress();
  LauncherProgress(Clock clock, Send send);

  // done out of rows.
  void show(int done, int rows);
  // Takes the progress off the icon, if it shows.
  void hide();

 private:
  Clock clock_;
  Send send_;
  std::optional<std::int64_t> lastSent_;  // when the shown progress was sent; none while hidden
  double shown_ = 0;
};

}  // namespace postpics
