/*
 * Records what the program sends on the session bus, over a named connection of its own: the
 * constructor connects it, optionally registers it as the notification service, and subscribes to
 * every launcher Update signal. Notify and Update store what arrives. settle sends a marker signal
 * on the program's default connection and waits until Update has counted it.
 */
#include "desktop_recorder.h"

#include <QDBusMessage>
#include <QtTest/QTest>

#include <stdexcept>

namespace postpics::testing {
namespace {

// Joining under this name keeps the recorder apart from QDBusConnection::sessionBus(); the
// destructor releases the same name, so the next recorder gets a fresh connection.
const QString kConnectionName = QStringLiteral("desktop-recorder");
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kLauncherEntry = QStringLiteral("com.canonical.Unity.LauncherEntry");
// The app_uri of a marker; the program's own start with "application://".
const QString kMarker = QStringLiteral("marker:");
// Far longer than a message takes through a local bus, even on a busy machine.
constexpr int kSettleMilliseconds = 10000;

}  // namespace

DesktopRecorder::DesktopRecorder(bool notificationService)
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {
  if (!bus_.isConnected()) throw std::runtime_error("the recorder has no session bus");
  // With notificationService false, neither the object nor the service is registered.
  if (notificationService && !(bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                                   QDBusConnection::ExportScriptableSlots) &&
                               bus_.registerService(kNotifications))) {
    throw std::runtime_error("the recorder could not be the notification service");
  }
  // From any sender and any object path, as the launchers listen.
  if (!bus_.connect(QString(), QString(), kLauncherEntry, QStringLiteral("Update"), this,
                    SLOT(Update(QString, QVariantMap)))) {
    throw std::runtime_error("the recorder could not listen for launcher updates");
  }
}

DesktopRecorder::~DesktopRecorder() {
  bus_.unregisterService(kNotifications);
  bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  QDBusConnection::disconnectFromBus(kConnectionName);
}

void DesktopRecorder::settle() {
  QDBusMessage marker = QDBusMessage::createSignal(QStringLiteral("/marker"), kLauncherEntry, QStringLiteral("Update"));
  // Each marker carries its own number; the third settle sends "marker:3".
  marker << kMarker + QString::number(++markersSent_) << QVariantMap();
  if (!QDBusConnection::sessionBus().send(marker)) throw std::runtime_error("no marker could be sent");
  // qWaitFor keeps processing events, which lets the Update slot run while this waits.
  if (!QTest::qWaitFor([this] { return markersSeen_ == markersSent_; }, kSettleMilliseconds)) {
    throw std::runtime_error("the marker never came back");
  }
}

uint DesktopRecorder::Notify(const QString& appName, uint, const QString& appIcon, const QString& summary,
                             const QString& body, const QStringList&, const QVariantMap& hints, int) {
  notifications_.push_back({appName, appIcon, summary, body, hints});
  // The id is the notification's position counted from 1: the first Notify returns 1. replacesId
  // is not used.
  return static_cast<uint>(notifications_.size());
}

void DesktopRecorder::Update(const QString& appUri, const QVariantMap& properties) {
  // Markers reach the same slot as the program's updates; their prefix keeps them out of
  // launcherUpdates_.
  if (appUri.startsWith(kMarker)) {
    ++markersSeen_;
  } else {
    launcherUpdates_.push_back({appUri, properties});
  }
}

}  // namespace postpics::testing
