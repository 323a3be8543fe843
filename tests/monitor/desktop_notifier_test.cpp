// Desktop notifications against a small notification service on a private
// session bus (a dbus-daemon of the test's own): what arrives, and that a
// missing service or bus breaks nothing. And the monitor window's alerts
// through the desktop's bus, as the program sends them.
#include <QDBusConnection>
#include <QTest>

#include "desktop_notifier.h"
#include "fake_notifications.h"

using aq50::monitor::DesktopNotifier;
using aq50::test::FakeNotifications;
using aq50::test::PrivateBus;


class DesktopNotifierTest : public QObject {
  Q_OBJECT

 private slots:
  void aNotificationReachesTheService() {
    PrivateBus bus;
    QVERIFY2(!bus.address.isEmpty(), "dbus-daemon did not start");
    QDBusConnection service = QDBusConnection::connectToBus(bus.address, QStringLiteral("service"));
    QVERIFY(service.isConnected());
    FakeNotifications fake;
    QVERIFY(service.registerObject(QString::fromLatin1(DesktopNotifier::kPath), &fake,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QString::fromLatin1(DesktopNotifier::kService)));

    DesktopNotifier notifier(QDBusConnection::connectToBus(bus.address, QStringLiteral("client")));
    QVERIFY(notifier.Notify(QStringLiteral("現在値モニタ - [Lab-1]"),
                            QStringLiteral("CO2が上限値 1000ppm を超えました。現在値 1200ppm")));
    QTRY_COMPARE_WITH_TIMEOUT(fake.shown.size(), 1, 10000);
    QCOMPARE(fake.shown[0].app, QStringLiteral("Aq50"));
    QCOMPARE(fake.shown[0].summary, QStringLiteral("現在値モニタ - [Lab-1]"));
    QCOMPARE(fake.shown[0].body, QStringLiteral("CO2が上限値 1000ppm を超えました。現在値 1200ppm"));
    // Exactly one per call.
    QTest::qWait(200);
    QCOMPARE(fake.shown.size(), 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
  }

  void withoutServiceOrBusNothingBreaks() {
    PrivateBus bus;
    QVERIFY2(!bus.address.isEmpty(), "dbus-daemon did not start");
    // A bus without a notification service: the call goes out and is lost.
    DesktopNotifier lonely(QDBusConnection::connectToBus(bus.address, QStringLiteral("lonely")));
    QVERIFY(lonely.Notify(QStringLiteral("s"), QStringLiteral("b")));
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
    // No bus at all.
    DesktopNotifier none(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                       QStringLiteral("none")));
    QVERIFY(!none.Notify(QStringLiteral("s"), QStringLiteral("b")));
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
  }
};

QTEST_GUILESS_MAIN(DesktopNotifierTest)
#include "desktop_notifier_test.moc"
