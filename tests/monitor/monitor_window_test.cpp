// The monitor window in the main window against virtual loggers: opened by
// the command, one per selected logger and cascaded; its readings following
// the logger; a failed read; the settings dialog's checks and what OK
// stores; and closing while a read is in flight or with the main window.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "command_table.h"
#include "exchange_file.h"
#include "fake_notifications.h"
#include "ids.h"
#include "monitor_commands.h"
#include "monitor_prefs.h"
#include "monitor_window.h"
#include "settings_store.h"
#include "string_table.h"
#include "text_ids.h"
#include "folders.h"
#include "window_harness.h"

using namespace aq50;
using namespace aq50::ui;
using namespace aq50::ui::test_support;

namespace {

// The limit for waiting on a read. The waits end as soon as their condition holds, so the full 20
// s pass only on failure. It must stay well above the 5 s interval the cases store, since the next
// read can be that far off.
constexpr int kReadWaitMs = 20000;

// Controls are found by object name, "c" followed by the control ID. A missing label gives a text
// that no comparison expects, so the case fails with a readable message instead of a null pointer.
QString Text(QWidget* window, int controlId) {
  auto* label = window->findChild<QLabel*>(QStringLiteral("c%1").arg(controlId));
  return label != nullptr ? label->text() : QStringLiteral("<missing>");
}
QString Value(QWidget* w, size_t k) { return Text(w, res::monitor::kValue[k]); }

// The main window with the monitor command wired to it. Loggers are plugged in and settings stored
// before Start(), so that the search finds the loggers and a monitor opens with those settings.
struct Monitors {
  Harness h;
  void Start() {
    h.Start();
    WireMonitor(*h.frame);
  }
  // Runs the command and returns only the windows it added, by comparing the frame's children
  // before and after. This relies on each monitor being a child of the frame. The list is empty if
  // the command did not run or opened nothing.
  QList<MonitorWindow*> Open() {
    QList<MonitorWindow*> before = h.frame->findChildren<MonitorWindow*>();
    if (!h.frame->router().Execute(res::kCmdCurrentMonitor)) return {};
    QList<MonitorWindow*> opened;
    for (MonitorWindow* w : h.frame->findChildren<MonitorWindow*>()) {
      if (!before.contains(w)) opened << w;
    }
    return opened;
  }
};

}  // namespace

class MonitorWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each case. The cases reuse the same logger ID, so a stored interval
  // or colour would otherwise carry over into the next one.
  void init() { QSettings(settings::kCompany, settings::kApplication).clear(); }

  void opensFromTheCommandAndFollowsTheLogger() {
    Monitors m;
    test::SimLogger& sim = m.h.Plug(kIdA, 1, "Lab-1");
    sim.ControlOk("set current 850 1257 1453");
    // Must be stored before the window opens. With the default of 60 s, the second read would come
    // long after the 20 s that the waits allow.
    MonitorPrefs(kIdA).setInterval(5);
    m.Start();
    m.h.frame->UpdateCommandStates();
    QVERIFY(m.h.frame->action(res::kCmdCurrentMonitor)->isEnabled());
    const QList<MonitorWindow*> opened = m.Open();
    QCOMPARE(opened.size(), 1);
    MonitorWindow* w = opened[0];
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("現在値モニタ - [Lab-1]"));
    // The wait runs the event loop, which the read needs to report back. Once the CO2 value is
    // there, the other labels can be compared at once, as one read fills them together.
    QTRY_COMPARE_WITH_TIMEOUT(Value(w, 0), QStringLiteral("850"), kReadWaitMs);
    QCOMPARE(Value(w, 1), QStringLiteral("25.7"));
    QCOMPARE(Value(w, 2), QStringLiteral("45.3"));
    QCOMPARE(Text(w, res::monitor::kUnit[1]), QStringLiteral("ﾟC"));
    QVERIFY(!Text(w, res::monitor::kReadingTime).isEmpty());
    // Assistive technology reads each reading with its value, and the other
    // shown texts by their text, their meaning as the description.
    auto* co2 = w->findChild<QLabel*>(QStringLiteral("c%1").arg(res::monitor::kValue[0]));
    QCOMPARE(QAccessible::queryAccessibleInterface(co2)->text(QAccessible::Name), QStringLiteral("CO2 850 ppm"));
    QCOMPARE(co2->accessibleDescription(), QStringLiteral("CO2 値"));
    for (const int shown : {res::monitor::kReadingTime, res::monitor::kUnit[1]}) {
      auto* label = w->findChild<QLabel*>(QStringLiteral("c%1").arg(shown));
      QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), label->text());
      QVERIFY(!label->accessibleDescription().isEmpty());
    }
    // The file name carries the logger's ID as eight hex digits.
    const QString file = DefaultDataFolder() + QStringLiteral("/_KV_00A50001.CDT");
    QVERIFY(QFile::exists(file));

    sim.ControlOk("set current 1200 1300 1600");
    QTRY_COMPARE_WITH_TIMEOUT(Value(w, 0), QStringLiteral("1200"), kReadWaitMs);
    QCOMPARE(Text(w, res::monitor::kHighest), QStringLiteral("1200ppm /  30.0ﾟC / 60.0%"));
    QCOMPARE(Text(w, res::monitor::kLowest), QStringLiteral("850ppm /  25.7ﾟC / 45.3%"));

    // A failed read: "-----" everywhere, the highest and lowest stay.
    sim.ControlOk("fault kind=no-answer,cmd=0x33,count=0");
    QTRY_COMPARE_WITH_TIMEOUT(Value(w, 0), QStringLiteral("-----"), kReadWaitMs);
    QCOMPARE(Value(w, 1), QStringLiteral("-----"));
    QCOMPARE(Text(w, res::monitor::kHighest), QStringLiteral("1200ppm /  30.0ﾟC / 60.0%"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile(file).open(QIODevice::ReadOnly), kReadWaitMs);
    // The lambda is called again at each try, so the file is opened and read afresh until the line
    // of the failed read is in it.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          QFile f(file);
          return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"-----\",\"ppm\"");
        }(),
        kReadWaitMs);
    // Failed reads appear only as dashes; none of them may put up a message.
    QVERIFY(m.h.ui.messages.empty());
  }

  void oneCascadedMonitorPerSelectedLogger() {
    Monitors m;
    m.h.Plug(kIdA, 1, "Lab-1");
    m.h.Plug(kIdB, 2, "Lab-2");
    m.Start();
    // Nothing selected among two: the selection message, no window.
    QVERIFY(m.Open().isEmpty());
    QCOMPARE(m.h.ui.messages.size(), size_t(1));
    QCOMPARE(m.h.ui.messages[0].text, res::Text(kTextSelectToMonitor));

    // With both rows selected, the same command opens one window for each.
    m.h.view().listCtrl()->activeView()->selectAll();
    const QList<MonitorWindow*> opened = m.Open();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[0]->windowTitle(), QStringLiteral("現在値モニタ - [Lab-1]"));
    QCOMPARE(opened[1]->windowTitle(), QStringLiteral("現在値モニタ - [Lab-2]"));
    const QPoint corner = m.h.frame->frameGeometry().topLeft();
    // Each window is placed 40 pixels further right and down than the one before, counted from the
    // frame's corner: 40,40 and then 80,80.
    QCOMPARE(opened[0]->pos(), corner + QPoint(40, 40));
    QCOMPARE(opened[1]->pos(), corner + QPoint(80, 80));
    QTRY_COMPARE_WITH_TIMEOUT(Value(opened[1], 0).isEmpty(), false, kReadWaitMs);
  }

  // Enters 3601, which OK must refuse, then presses Defaults, types 5 and presses OK again. The
  // graph switch and a colour are stored with other values first, so the checks at the end show
  // that OK wrote every entry and not just the interval.
  void settingsDialogChecksTheEntriesAndStoresThemAll() {
    Monitors m;
    m.h.Plug(kIdA, 1, "Lab-1");
    MonitorPrefs(kIdA).setGraphOn(1);
    MonitorPrefs(kIdA).setDataColour(0x0000FF);
    m.Start();
    const QList<MonitorWindow*> opened = m.Open();
    QCOMPARE(opened.size(), 1);
    MonitorWindow* w = opened[0];

    bool stayedOpen = false;
    QString defaultsInterval;
    w->SetSettingsDialogHook([&](MonitorSettingsDialog& dialog) {
      // OpenSettings() returns only after the dialog has closed, so the steps are queued here and
      // run from the dialog's own event loop. The dialog is the timer's context, so they are
      // dropped if it goes away first.
      QTimer::singleShot(0, &dialog, [&] {
        auto* interval = dialog.findChild<QLineEdit*>(QStringLiteral("c%1").arg(res::monitor_settings::kInterval));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("c%1").arg(res::kIdOk));
        auto* defaults = dialog.findChild<QPushButton*>(QStringLiteral("c%1").arg(res::monitor_settings::kDefaults));
        interval->setText(QStringLiteral("3601"));
        ok->click();
        // A refused entry must leave the dialog open with the focus back in the field to correct.
        stayedOpen = dialog.isVisible() && dialog.focusWidget() == interval;
        defaults->click();
        defaultsInterval = interval->text();
        interval->setText(QStringLiteral("5"));
        ok->click();
      });
    });
    w->OpenSettings();
    QVERIFY(stayedOpen);
    QCOMPARE(m.h.ui.messages.size(), size_t(1));
    QCOMPARE(m.h.ui.messages[0].text, QStringLiteral("取得間隔は 5秒～3600秒の範囲で入力してください。"));
    QCOMPARE(defaultsInterval, QStringLiteral("60"));
    const MonitorPrefs stored(kIdA);
    QCOMPARE(stored.interval(), qint16(5));
    QCOMPARE(stored.viewDataNum(), qint16(20));
    QCOMPARE(stored.graphOn(), 0);
    // Defaults replaced the stored 0x0000FF before OK saved the form.
    QCOMPARE(stored.dataColour(), MonitorPrefs::kDataColour.fallback);
    QCOMPARE(stored.backColour(), MonitorPrefs::kButtonFaceColour);
    QCOMPARE(stored.graphChan2Colour(), MonitorPrefs::kGraphChan2Colour.fallback);
    QCOMPARE(stored.desktopAlerts(), 1);
    // The open monitor takes the new interval at once, without being opened again.
    QCOMPARE(w->session().settings().interval, qint16(5));
  }

  // A window closed during its read must disappear from the screen at once but live on until the
  // read has ended.
  void closingDuringAReadDeletesTheWindowAfterTheRead() {
    Monitors m;
    test::SimLogger& sim = m.h.Plug(kIdA, 1, "Lab-1");
    m.Start();
    // Set after Start(), so the search still finds the logger. The unanswered request keeps the
    // read going long enough for the probe to catch it.
    sim.ControlOk("fault kind=no-answer,cmd=0x33,count=0");
    const QList<MonitorWindow*> opened = m.Open();
    QCOMPARE(opened.size(), 1);
    // Turns null when the window is deleted, which tells deletion apart from mere hiding.
    QPointer<MonitorWindow> w = opened[0];
    bool closedInFlight = false, hiddenAtOnce = false, keptDuringRead = false;
    // Runs from the events delivered while the logger is read.
    QTimer probe;
    probe.setInterval(5);
    connect(&probe, &QTimer::timeout, this, [&] {
      // Acts once only, and only while a read is running; closing between two reads would not test
      // anything here.
      if (closedInFlight || w.isNull() || !w->session().IsReading()) return;
      closedInFlight = true;
      w->close();
      hiddenAtOnce = !w->isVisible();
      // Delivers pending deletions right away. Had close() already asked for the deletion, the
      // window would be gone here and the next line would notice it.
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      keptDuringRead = !w.isNull() && w->session().IsReading();
    });
    probe.start();
    QTRY_VERIFY_WITH_TIMEOUT(closedInFlight, kReadWaitMs);
    QVERIFY(hiddenAtOnce);
    QVERIFY(keptDuringRead);
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), kReadWaitMs);
  }

  void limitCrossingsReachTheDesktopsNotificationService() {
    // The process's session bus is the private one main() started; the
    // service lives on it for this case only.
    QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"), "dbus-daemon did not start");
    // A separate named connection, so the service sits on the bus as a client apart from the
    // program's own connection.
    QDBusConnection service =
        QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("service"));
    test::FakeNotifications fake;
    // The object is registered before the service name, so that no call can find the name without
    // an object behind it.
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));

    Monitors m;
    test::SimLogger& sim = m.h.Plug(kIdA, 1, "Lab-1");
    sim.ControlOk("set table 20 E803");  // CO2 upper warning limit 1000 ppm
    sim.ControlOk("set current 1200 1250 1500");
    MonitorPrefs(kIdA).setInterval(5);
    m.Start();
    const QList<MonitorWindow*> opened = m.Open();
    QCOMPARE(opened.size(), 1);
    // The very first reading is already over the limit, and that counts as a crossing. Later reads
    // at 1200 ppm add nothing, so the count stays at 1 until the value drops.
    QTRY_COMPARE_WITH_TIMEOUT(fake.shown.size(), 1, kReadWaitMs);
    QCOMPARE(fake.shown[0].summary, QStringLiteral("現在値モニタ - [Lab-1]"));
    QCOMPARE(fake.shown[0].body, QStringLiteral("CO2が上限値 1000ppm を超えました。現在値 1200ppm"));
    sim.ControlOk("set current 800 1250 1500");
    QTRY_COMPARE_WITH_TIMEOUT(fake.shown.size(), 2, kReadWaitMs);
    QCOMPARE(fake.shown[1].body, QStringLiteral("CO2が上下限値の範囲内に戻りました。現在値 800ppm"));
    service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
  }

  void escapeClosesTheMonitorAsItsCloseButtonDoes() {
    Monitors m;
    m.h.Plug(kIdA, 1, "Lab-1");
    m.Start();
    const QList<MonitorWindow*> opened = m.Open();
    QCOMPARE(opened.size(), 1);
    QPointer<MonitorWindow> w = opened[0];
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), kReadWaitMs);
  }

  void monitorsCloseWithTheMainWindow() {
    Monitors m;
    m.h.Plug(kIdA, 1, "Lab-1");
    m.Start();
    const QList<MonitorWindow*> opened = m.Open();
    QCOMPARE(opened.size(), 1);
    QPointer<MonitorWindow> w = opened[0];
    // Waits for the first reading so that no read is running when the main window closes; with the
    // default interval the next one is a minute away.
    QTRY_COMPARE_WITH_TIMEOUT(Value(w, 0).isEmpty(), false, kReadWaitMs);
    m.h.frame->close();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), kReadWaitMs);
  }
};

int main(int argc, char** argv) {
  auto home = aq50::test::PrepareQtTestEnvironment();
  // One session bus of the process's own from the start: the program's
  // connection to it is made once, by whichever case opens a monitor first.
  aq50::test::PrivateBus bus;
  // Must happen before anything connects to the session bus. If the daemon did not start, the
  // inherited address is removed, so that the cases do not send alerts to the real desktop through
  // it, and the notification case fails with its own message.
  if (!bus.address.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
  else qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  QApplication app(argc, argv);
  MonitorWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "monitor_window_test.moc"
