// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). The call does not wait
// for an answer; without a session bus or a service, nothing is shown and
// nothing else happens.
#pragma once

#include <QDBusConnection>
#include <QString>

namespace aq50::monitor {

class DesktopNotifier {
 public:
  static constexpr char kService[] = "org.freedesktop.Notifications";
  static constexpr char kPath[] = "/org/freedesktop/Notifications";
  static constexpr char kInterface[] = "org.freedesktop.Notifications";
  // The program name the service shows with each notification.
  static constexpr char kAppName[] = "Aq50";

  explicit DesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus())
      : connection_(std::move(connection)) {}

  // False when there is no bus to send it on.
  bool Notify(const QString& summary, const QString& body);

 private:
  QDBusConnection connection_;
};

}  // namespace aq50::monitor
