// The application settings dialog: its box over WhenConnectExec, OK and
// Cancel, the launcher started only when none runs, the settings without a
// control left exactly as stored, its help topic, and the main window's
// command with the monitor indicator.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "app_settings_dialog.h"
#include "ids.h"
#include "main_window.h"
#include "settings_store.h"
#include "help_pages.h"
#include "window_harness.h"

using namespace aq50;
using namespace aq50::ui;

namespace {

// Marks an absent entry: a data row holding it writes nothing, and as GetInt's default it keeps
// "not stored" apart from a stored 0 or 1.
constexpr int kMissing = -1;

// QSettings itself is asked for the path, so the raw file access below reaches the same file that
// init() clears.
QString StoreFile() { return QSettings(settings::kCompany, settings::kApplication).fileName(); }

// Every entry of the store as its text, keyed "Section/Entry".
QMap<QString, QString> StoredEntries() {
  QSettings file(StoreFile(), QSettings::IniFormat);
  QMap<QString, QString> entries;
  for (const QString& key : file.allKeys()) entries.insert(key, file.value(key).toString());
  return entries;
}

// Raw bytes also show a reordered or rewritten file, which a comparison of entries would miss. The
// marker keeps a file that cannot be opened apart from an empty one.
QByteArray StoreBytes() {
  QFile file(StoreFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void LoadFixture() {
  // QFile::copy refuses to overwrite, so the old store has to go first.
  QFile::remove(StoreFile());
  QDir().mkpath(QFileInfo(StoreFile()).path());
  QVERIFY(QFile::copy(QStringLiteral(AQ50_FIXTURES "/unusual_app_settings.conf"), StoreFile()));
  // The copy takes over the fixture's permissions; from a read-only source tree the store could
  // not be written without this.
  QFile::setPermissions(StoreFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Records what the form asks of the launcher. The lambdas capture this, so the object must stay in
// place and outlive every form that was given its Starter().
struct FakeLauncher {
  bool running = false;
  bool startWorks = true;
  int starts = 0;
  LauncherStarter Starter() {
    return {.isRunning = [this] { return running; },
            .start = [this] {
              // Counted before the result is known, so a failed start is an attempt too: the
              // "start fails" row expects 1.
              ++starts;
              return startWorks;
            }};
  }
};

// Finds a button by its object name, not its label, so the lookup does not depend on the language.
// The result is null when there is no such button.
QPushButton* Button(QDialog& dialog, const char* name) { return dialog.findChild<QPushButton*>(name); }

}  // namespace

class AppSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and before each data row, so no row sees what the
  // one before it stored.
  void init() { QSettings(settings::kCompany, settings::kApplication).clear(); }

  void boxShowsWhetherTheLauncherWouldRun_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("missing counts as on") << kMissing << true;
    QTest::newRow("1 runs it") << 1 << true;
    QTest::newRow("0 does not") << 0 << false;
    // 2 shows that the box tests for 1, not for any nonzero value.
    QTest::newRow("any other value does not") << 2 << false;
  }
  void boxShowsWhetherTheLauncherWouldRun() {
    QFETCH(int, stored);
    QFETCH(bool, ticked);
    // Writing -1 here would test an odd stored value instead of an absent entry.
    if (stored != kMissing) settings::WriteInt("Settings", "WhenConnectExec", stored);
    FakeLauncher launcher;
    AppSettingsForm form(launcher.Starter());
    ScriptedUserInterface ui;
    AppSettingsDialog dialog(form, ui);
    QCOMPARE(dialog.windowTitle(), QString("アプリケーション設定"));
    QCOMPARE(dialog.startOnConnectBox()->text(), QString("Tavlo接続時に、アプリケーションを起動する"));
    QCOMPARE(dialog.startOnConnectBox()->isChecked(), ticked);
  }

  void okStoresTheBoxAndStartsALauncherOnlyWhenNoneRuns_data() {
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("action");
    using A = AppSettingsForm::LauncherAction;
    QTest::newRow("ticked, none runs: one is started") << true << false << true << 1 << 1 << int(A::Started);
    QTest::newRow("ticked, one runs: no second") << true << true << true << 1 << 0 << int(A::AlreadyRunning);
    // The setting is stored even though the start fails: stored is 1, with one attempt.
    QTest::newRow("ticked, start fails: silently") << true << false << false << 1 << 1 << int(A::StartFailed);
    QTest::newRow("cleared: 0, the running one is left") << false << true << true << 0 << 0 << int(A::None);
    QTest::newRow("cleared, none runs: none started") << false << false << true << 0 << 0 << int(A::None);
  }
  void okStoresTheBoxAndStartsALauncherOnlyWhenNoneRuns() {
    QFETCH(bool, tick);
    QFETCH(bool, running);
    QFETCH(bool, startWorks);
    QFETCH(int, stored);
    QFETCH(int, starts);
    QFETCH(int, action);
    // Stores the opposite of the wanted state, so the single click below reaches it and OK has to
    // change the entry. With tick true, 0 is stored, the box opens clear, the click ticks it and
    // OK must leave 1.
    settings::WriteInt("Settings", "WhenConnectExec", tick ? 0 : 1);
    FakeLauncher launcher{.running = running, .startWorks = startWorks};
    AppSettingsForm form(launcher.Starter());
    ScriptedUserInterface ui;
    AppSettingsDialog dialog(form, ui);
    QTest::mouseClick(dialog.startOnConnectBox(), Qt::LeftButton);
    QCOMPARE(dialog.startOnConnectBox()->isChecked(), tick);
    QTest::mouseClick(Button(dialog, "ok"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings::GetInt("Settings", "WhenConnectExec", kMissing), stored);
    QCOMPARE(launcher.starts, starts);
    QCOMPARE(int(dialog.launcherAction()), action);
    QVERIFY(ui.messages.empty());
  }

  void cancelWritesNothing() {
    LoadFixture();
    // Taken before the form and dialog exist, so a write made while they are being built would
    // show as well.
    const QByteArray before = StoreBytes();
    FakeLauncher launcher;
    AppSettingsForm form(launcher.Starter());
    ScriptedUserInterface ui;
    AppSettingsDialog dialog(form, ui);
    // Gives Cancel a change to discard.
    QTest::mouseClick(dialog.startOnConnectBox(), Qt::LeftButton);
    QTest::mouseClick(Button(dialog, "cancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(StoreBytes(), before);
    QCOMPARE(launcher.starts, 0);
  }

  void settingsWithoutAControlSurviveOkAsStored() {
    // Values no control of the dialog could hold: a monitor switch of 7, an
    // interval beyond 16 bits, a temperature unit and a date form out of
    // range, and WhenConnectAQ missing altogether.
    LoadFixture();
    QMap<QString, QString> expected = StoredEntries();
    // Makes sure the fixture still holds its odd value; otherwise the comparisons below would
    // prove little.
    QCOMPARE(expected.value("Settings/ShowDataIntvl"), QString("70000"));
    FakeLauncher launcher;
    // The order matters: the first pass finds the box ticked and clears it, storing 0; the second
    // opens on that 0, ticks the box and stores 1.
    for (bool tick : {false, true}) {
      AppSettingsForm form(launcher.Starter());
      ScriptedUserInterface ui;
      AppSettingsDialog dialog(form, ui);
      QCOMPARE(dialog.startOnConnectBox()->isChecked(), !tick);
      QTest::mouseClick(dialog.startOnConnectBox(), Qt::LeftButton);
      QTest::mouseClick(Button(dialog, "ok"), Qt::LeftButton);
      // The one entry allowed to differ. Comparing whole maps also catches entries that were added
      // or dropped.
      expected["Settings/WhenConnectExec"] = tick ? "1" : "0";
      QCOMPARE(StoredEntries(), expected);
    }
    // The map comparison alone would still pass if the fixture itself came to hold this entry.
    QVERIFY(!StoredEntries().contains("Settings/WhenConnectAQ"));
  }

  // The language box shows the stored choice; OK writes it only when the
  // user picked another, so an entry never written stays missing.
  void languageIsShownAndStoredOnlyWhenChanged_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("picked");
    QTest::addColumn<QString>("afterOk");
    // QMap::value() gives a null QString for an absent key, so this row expects no entry after OK.
    QTest::newRow("missing, untouched: stays missing") << kMissing << 0 << 0 << QString();
    QTest::newRow("missing, English picked") << kMissing << 0 << 2 << QString("2");
    QTest::newRow("English back to the locale's") << 2 << 2 << 0 << QString("0");
    QTest::newRow("Japanese kept") << 1 << 1 << 1 << QString("1");
    // Shown and picked are both 0, so nothing counts as changed and the 9 must not be tidied to 0.
    QTest::newRow("a broken value shows the locale's and stays") << 9 << 0 << 0 << QString("9");
  }
  void languageIsShownAndStoredOnlyWhenChanged() {
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, picked);
    QFETCH(QString, afterOk);
    if (stored != kMissing) settings::WriteInt("Settings", "Language", stored);
    FakeLauncher launcher;
    AppSettingsForm form(launcher.Starter());
    ScriptedUserInterface ui;
    AppSettingsDialog dialog(form, ui);
    QCOMPARE(dialog.languageBox()->currentData().toInt(), shown);
    QCOMPARE(dialog.languageBox()->count(), 3);
    // The rows hold language values, not positions, so findData turns the value into an index.
    // Picking the value already shown leaves the box unchanged.
    dialog.languageBox()->setCurrentIndex(dialog.languageBox()->findData(picked));
    QTest::mouseClick(Button(dialog, "ok"), Qt::LeftButton);
    QCOMPARE(StoredEntries().value("Settings/Language"), afterOk);
  }

  void helpOpensItsTopic() {
    QList<QUrl> opened;
    // Catches the page address instead of opening it; returning true reports success, so no
    // message is expected.
    SetHelpOpener([&opened](const QUrl& page) {
      opened << page;
      return true;
    });
    FakeLauncher launcher;
    AppSettingsForm form(launcher.Starter());
    ScriptedUserInterface ui;
    AppSettingsDialog dialog(form, ui);
    QTest::mouseClick(Button(dialog, "help"), Qt::LeftButton);
    // Reset before the checks: a failing QCOMPARE returns at once and would leave an opener that
    // refers to the dead local list.
    SetHelpOpener({});
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].fragment(), QString("topic-61470"));
    QVERIFY(ui.messages.empty());
    QCOMPARE(Button(dialog, "help")->text(), QString("ヘルプ"));
    QCOMPARE(Button(dialog, "cancel")->text(), QString("キャンセル"));
  }

  void menuCommandOpensItAndTheMonitorIndicatorFollows() {
    // The box starts clear, so OK starts no launcher here.
    settings::WriteInt("Settings", "WhenConnectExec", 0);
    test_support::Harness h;
    h.Start();
    h.frame->UpdateCommandStates();
    QVERIFY(h.frame->action(res::kCmdAppSettings)->isEnabled());
    QVERIFY(!h.frame->statusBarPanes()->monitorIndicator());

    bool seen = false;
    // Execute() blocks while the modal dialog is open, so the timer is queued first and fires in
    // the dialog's own event loop.
    QTimer::singleShot(0, [&seen] {
      auto* dialog = qobject_cast<AppSettingsDialog*>(QApplication::activeModalWidget());
      // With no such dialog seen stays false, and the check after Execute() fails.
      if (dialog == nullptr) return;
      seen = true;
      // Another program turned the indicator on meanwhile; the window follows
      // the store once the dialog closes with OK.
      settings::WriteInt("Settings", "ShowDataConnecting", 1);
      dialog->accept();
    });
    QVERIFY(h.frame->router().Execute(res::kCmdAppSettings));
    QVERIFY(seen);
    QVERIFY(h.frame->statusBarPanes()->monitorIndicator());
    QCOMPARE(settings::GetInt("Settings", "WhenConnectExec", kMissing), 0);
  }
};

int main(int argc, char** argv) {
  // Called before QApplication is built. The result is held in a local declared first, so it is
  // destroyed last, after the test and the application.
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  AppSettingsTest test;
  // qExec returns the number of failures, so the exit status is zero only when the tests pass.
  return QTest::qExec(&test, argc, argv);
}

#include "app_settings_test.moc"
