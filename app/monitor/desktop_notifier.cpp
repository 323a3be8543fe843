#include "desktop_notifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace aq50::monitor {

namespace {
constexpr int kServerDecidesTimeout = -1;
}  // namespace

bool DesktopNotifier::Notify(const QString& summary, const QString& body) {
  if (!connection_.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                     QString::fromLatin1(kInterface), QStringLiteral("Notify"));
  call << QString::fromLatin1(kAppName) << uint(0) << QString() << summary << body << QStringList() << QVariantMap()
       << kServerDecidesTimeout;
  // No reply is awaited: a missing service must not hold up the monitor.
  call.setAutoStartService(false);
  return connection_.send(call);
}

}  // namespace aq50::monitor
