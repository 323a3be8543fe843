// The device-settings dialogs in the main window against virtual loggers:
// opened by their commands, the focus put where a message was about, what
// reaches the logger, Escape ignored where the dialog says so, and the list
// redrawn with the new names after the dialog closed.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>

#include "air_pressure_dialog.h"
#include "auto_calibration_dialog.h"
#include "device_settings_commands.h"
#include "ids.h"
#include "lcd_dialog.h"
#include "names_dialog.h"
#include "settings_store.h"
#include "window_harness.h"

using namespace aq50;
using namespace aq50::ui;
using namespace aq50::ui::test_support;

namespace {

// The event goes straight to the dialog and is handled before sendEvent returns, so the caller can
// check on its next line whether the dialog is still visible. sendEvent takes no ownership, which
// is why the event may live on the stack.
void PressEscape(QWidget* dialog) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog, &press);
}

}  // namespace

class DeviceSettingsDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs init() before each test slot, so settings stored by one test do not reach the
  // next.
  void init() { QSettings(settings::kCompany, settings::kApplication).clear(); }

  void namesDialogFocusesTheBoxOfItsMessageAndRedrawsTheList() {
    Harness h;
    test::SimLogger& sim = h.Plug(kIdA, 1, "Lab-1");
    h.Start();
    WireDeviceSettings(*h.frame);
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 1, kPollWaitMs);
    bool checked = false;
    const bool opened = RunWithDialog<NamesDialog>(*h.frame, res::kCmdDeviceNames, [&](NamesDialog* d) {
      QLineEdit* device = Control<QLineEdit>(d, res::device_names::kDeviceName);
      QLineEdit* ch2 = Control<QLineEdit>(d, res::device_names::kCh2Name);
      QVERIFY(device && ch2);
      QCOMPARE(device->text(), QStringLiteral("Lab-1"));  // one logger: its names
      QCOMPARE(device->accessibleName(), QStringLiteral("機器名称 ："));
      // Emptiness is told before the device name's blank.
      device->setText(QStringLiteral("Lab 2"));
      ch2->setText(QStringLiteral("温度"));
      Control<QLineEdit>(d, res::device_names::kCh1Name)->setText(QStringLiteral("CO2"));
      Control<QLineEdit>(d, res::device_names::kCh3Name)->setText(QString());
      Control<QPushButton>(d, res::device_names::kSend)->click();
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("機器名、チャンネル名を入力してください。"));
      QTRY_VERIFY(Control<QLineEdit>(d, res::device_names::kCh3Name)->hasFocus());
      Control<QLineEdit>(d, res::device_names::kCh3Name)->setText(QStringLiteral("湿度"));
      Control<QPushButton>(d, res::device_names::kSend)->click();
      QTRY_VERIFY(device->hasFocus());
      QCOMPARE(device->selectedText(), QStringLiteral("Lab 2"));
      device->setText(QStringLiteral("Lab-2"));
      QPushButton* send = Control<QPushButton>(d, res::device_names::kSend);
      send->click();
      // The send runs in the device queue: the buttons are grey and the
      // dialog stays open until it is over.
      QVERIFY(!send->isEnabled());
      QVERIFY(!Control<QPushButton>(d, res::kIdCancel)->isEnabled());
      d->reject();
      QVERIFY(d->isVisible());
      QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), kPollWaitMs);
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("送信が終了しました。"));
      checked = true;
    });
    QVERIFY(opened);
    QVERIFY(checked);
    QCOMPARE(h.Names(), QStringList{QStringLiteral("Lab-2")});
    QCOMPARE(h.Row(0), QStringLiteral("Lab-2"));
    // "Lab-2", then "CO2" as the logger holds them.
    QVERIFY(QString::fromStdString(sim.Control("get names")).startsWith(QStringLiteral("ok 4C61622D32 434F32 ")));
  }

  void lcdAndPressureDialogsIgnoreEscapeAndSendWhatTheyShow() {
    Harness h;
    test::SimLogger& sim = h.Plug(kIdA, 1, "Lab-1");
    sim.ControlOk("set table 42 02");
    sim.ControlOk("set pressure 990");
    h.Start();
    WireDeviceSettings(*h.frame);
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 1, kPollWaitMs);

    bool lcdChecked = false;
    QVERIFY(RunWithDialog<LcdDialog>(*h.frame, res::kCmdLcdSettings, [&](LcdDialog* d) {
      auto* humidity = Control<QAbstractButton>(d, res::lcd_settings::kHumidityOnly);
      QVERIFY(humidity && humidity->isChecked());
      QVERIFY(!Control<QAbstractButton>(d, res::lcd_settings::kCelsius)->isVisible());
      PressEscape(d);
      QVERIFY(d->isVisible());
      Control<QAbstractButton>(d, res::lcd_settings::kTemperatureOnly)->click();
      Control<QAbstractButton>(d, res::lcd_settings::kLocked)->click();
      QPushButton* send = Control<QPushButton>(d, res::lcd_settings::kSend);
      send->click();
      QVERIFY(!send->isEnabled());
      QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), kPollWaitMs);
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("送信が終了しました。"));
      lcdChecked = true;
    }));
    QVERIFY(lcdChecked);
    QCOMPARE(QString::fromStdString(sim.Control("get lcd")), QStringLiteral("ok unit=0 display=1 lock=1"));

    bool pressureChecked = false;
    QVERIFY(RunWithDialog<AirPressureDialog>(*h.frame, res::kCmdAirPressure, [&](AirPressureDialog* d) {
      // The pressure comes from the device worker once the dialog shows.
      QTRY_COMPARE_WITH_TIMEOUT(d->pressureBox()->text(), QStringLiteral("990"), kPollWaitMs);
      QTRY_VERIFY(Control<QPushButton>(d, res::air_pressure::kSend)->isEnabled());
      PressEscape(d);
      QVERIFY(d->isVisible());
      d->altitudeBox()->setText(QStringLiteral("abc"));
      Control<QPushButton>(d, res::air_pressure::kFromAltitude)->click();
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("数値を正しく入力してください。"));
      QTRY_VERIFY(d->altitudeBox()->hasFocus());
      d->altitudeBox()->setText(QStringLiteral("1000"));
      Control<QPushButton>(d, res::air_pressure::kFromAltitude)->click();
      QCOMPARE(d->pressureBox()->text(), QStringLiteral("902"));
      auto* send = Control<QPushButton>(d, res::air_pressure::kSend);
      send->click();
      // Greyed while the write and its read-back run on the worker.
      QVERIFY(!send->isEnabled() && !d->pressureBox()->isEnabled());
      QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), kPollWaitMs);
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("送信が終了しました。"));
      d->pressureBox()->setText(QStringLiteral("7000"));
      Control<QPushButton>(d, res::air_pressure::kSend)->click();
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("入力されたデータの範囲は有効ではありません。"));
      QTRY_VERIFY(d->pressureBox()->hasFocus());
      pressureChecked = true;
    }));
    QVERIFY(pressureChecked);
    const std::string written = sim.Control("get pressure");
    sim.ControlOk("set pressure 902");
    QCOMPARE(sim.Control("get pressure"), written);
  }

  // The auto-calibration dialog shows the switch read on the worker, stays
  // greyed while its sequence runs there (a close waits for its end), and
  // the logger ends with the new switch, recording again.
  void autoCalibrationDialogRunsItsSequenceOnTheWorker() {
    Harness h;
    test::SimLogger& sim = h.Plug(kIdA, 1, "Lab-1");
    sim.ControlOk("set autocal 0");
    h.Start();
    WireDeviceSettings(*h.frame);
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 1, kPollWaitMs);
    bool checked = false;
    QVERIFY(RunWithDialog<AutoCalibrationDialog>(*h.frame, res::kCmdAutoCalibration, [&](AutoCalibrationDialog* d) {
      auto* on = Control<QAbstractButton>(d, res::auto_calibration::kOn);
      auto* off = Control<QAbstractButton>(d, res::auto_calibration::kOff);
      auto* send = Control<QPushButton>(d, res::auto_calibration::kSend);
      QVERIFY(on && off && send);
      QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), kPollWaitMs);
      QVERIFY(off->isChecked());
      on->click();
      h.ui.messages.clear();
      h.ui.answers.push_back(MessageAnswer::Yes);
      send->click();
      QVERIFY(!send->isEnabled() && !on->isEnabled());
      d->reject();
      QVERIFY(d->isVisible());
      QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), kPollWaitMs);
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("設定は終了しました。"));
      checked = true;
    }));
    QVERIFY(checked);
    QCOMPARE(sim.Control("get autocal"), std::string("ok 180"));
    QCOMPARE(sim.Control("get state"), std::string("ok recording"));
  }

  // A dialog command that arrives while the device poll scans (a logger came
  // back right after the previous dialog) does nothing, silently: no busy
  // message, no dialog, no exchange of its own with the logger. Once the
  // scan is over the same command opens its dialog.
  void aDialogCommandDuringTheScanDoesNothing() {
    Harness h;
    test::SimLogger& sim = h.Plug(kIdA, 1, "Lab-1");
    h.Start();
    WireDeviceSettings(*h.frame);
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 1, kPollWaitMs);
    int dialogs = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++dialogs;
        dialog->done(0);
      }
    });
    closer.start(20);
    for (int command : {res::kCmdAirPressure, res::kCmdAutoCalibration, res::kCmdLcdSettings, res::kCmdDeviceNames}) {
      h.ui.messages.clear();
      dialogs = 0;
      // The poll starts with a scan due; the command comes in while the
      // scan runs on the device worker.
      QTRY_VERIFY_WITH_TIMEOUT(!h.core().access().IsBusy(), kPollWaitMs);
      h.core().detection().OnBridgeArrival();
      sim.ControlOk("log clear");
      bool polled = false;
      QVERIFY(h.core().detection().PollTick([&polled] { polled = true; }));
      QVERIFY(h.core().detection().IsScanning());
      const bool ran = h.frame->router().Execute(command);
      QTRY_VERIFY_WITH_TIMEOUT(polled, kPollWaitMs);
      QVERIFY2(ran, "the command came in while the poll scanned");
      QVERIFY2(h.ui.messages.empty(), qPrintable(h.ui.messages.empty() ? QString() : h.ui.messages[0].text));
      QCOMPARE(dialogs, 0);
      // The poll's identification only: the settings table's blocks.
      const QStringList log = QString::fromStdString(sim.Control("log")).split(' ', Qt::SkipEmptyParts);
      QVERIFY(log.size() > 1);
      for (const QString& request : log.mid(1)) QVERIFY2(request.startsWith("55:"), qPrintable(log.join(' ')));
      QCOMPARE(h.Listed(), 1);
    }
    h.ui.messages.clear();
    QVERIFY(h.frame->router().Execute(res::kCmdAirPressure));
    QCOMPARE(dialogs, 1);
    QVERIFY(h.ui.messages.empty());
  }
};

int main(int argc, char** argv) {
  // The environment is prepared before QApplication exists. As the first local, the returned
  // object is also destroyed last, after the application and the test.
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  DeviceSettingsDialogsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "device_settings_dialogs_test.moc"
