#include "app/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "config/build_config.h"

namespace postpics {
namespace {

// The name the notification gives its sender, as the launcher names the program.
constexpr const char* kProgramName = "postpics";
// Let the service decide how long the notification shows.
constexpr int kServiceChoosesTimeout = -1;
// A new notification, replacing none of the earlier ones.
constexpr uint kNewNotification = 0;

}  // namespace

void notifyDesktop(const QString& summary, const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage notify =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                     QStringLiteral("/org/freedesktop/Notifications"),
                                     QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  const QString applicationId = QString::fromUtf8(config::kApplicationId);
  // The icon is installed under the application id; the desktop entry ties the notification to the
  // launcher, so the desktop groups it with the program and opens the program when it is clicked.
  notify << QString::fromUtf8(kProgramName) << kNewNotification << applicationId << summary << body << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), applicationId}} << kServiceChoosesTimeout;
  bus.send(notify);
}

}  // namespace postpics
