/*
 * Sends the download's progress to the desktop's launcher as a session-bus signal, through a clock
 * and a send function that the default constructor binds to the steady clock and the bus, so a
 * test can supply its own. show always sends the first update after a hide, then drops one that
 * repeats the shown fraction, or that comes within 250 ms of the last unless it reaches the whole.
 * hide sends only when something was shown.
 */
#include "app/launcher_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <chrono>

#include "config/build_config.h"

namespace postpics {
namespace {

const QString kProgress = QStringLiteral("progress");
const QString kProgressVisible = QStringLiteral("progress-visible");

std::int64_t steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void sendToSessionBus(const QVariantMap& properties) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  const QString applicationId = QString::fromUtf8(config::kApplicationId);
  // Any object path will do, the readers listen to the signal wherever it comes from; this one
  // is the program's own.
  const QString path = u'/' + QString(applicationId).replace(u'.', u'/');
  QDBusMessage update =
      QDBusMessage::createSignal(path, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
  update << QStringLiteral("application://") + applicationId + QStringLiteral(".desktop") << properties;
  bus.send(update);
}

}  // namespace

LauncherProgress::LauncherProgress() : LauncherProgress(steadyMilliseconds, sendToSessionBus) {}

LauncherProgress::LauncherProgress(Clock clock, Send send) : clock_(std::move(clock)), send_(std::move(send)) {}

void LauncherProgress::show(int done, int rows) {
  if (rows <= 0) return;
  const double progress = static_cast<double>(done) / rows;
  const std::int64_t now = clock_();
  if (lastSent_) {
    if (progress == shown_) return;
    // For example, 3 of 10 sent at 0 ms; 4 of 10 at 100 ms is dropped; 10 of 10 at 120 ms is still
    // sent, as done equals rows.
    if (now - *lastSent_ < kUpdateMilliseconds && done < rows) return;
  }
  send_({{kProgress, progress}, {kProgressVisible, true}});
  lastSent_ = now;
  shown_ = progress;
}

void LauncherProgress::hide() {
  if (!lastSent_) return;
  send_({{kProgressVisible, false}});
  lastSent_.reset();
  shown_ = 0;
}

}  // namespace postpics
