#pragma once
// The desktop's side of the session bus, as a test's own: a notification service that records
// every Notify it is sent, and a launcher that records every LauncherEntry.Update signal. It has
// a connection of its own, so what the program sends goes through the bus as it would to a real
// desktop.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace postpics::testing {

class DesktopRecorder : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Notification {
    QString appName;
    QString appIcon;
    QString summary;
    QString body;
    QVariantMap hints;
  };
  struct LauncherUpdate {
    QString appUri;
    QVariantMap properties;
  };

  // Listens for launcher signals; with the service, also answers as the notification service.
  explicit DesktopRecorder(bool notificationService);
  ~DesktopRecorder() override;

  // Waits until everything the program sent on the session bus before now has been recorded: a
  // marker sent on the program's own connection arrives after it, the bus keeping one sender's
  // messages in their order.
  void settle();

  // What the program sent, markers left out.
  const std::vector<Notification>& notifications() const { return notifications_; }
  const std::vector<LauncherUpdate>& launcherUpdates() const { return launcherUpdates_; }

 public slots:
  Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                           const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
  void Update(const QString& appUri, const QVariantMap& properties);

 private:
  QDBusConnection bus_;
  std::vector<Notification> notifications_;
  std::vector<LauncherUpdate> launcherUpdates_;
  int markersSent_ = 0;
  int markersSeen_ = 0;
};

}  // namespace postpics::testing
