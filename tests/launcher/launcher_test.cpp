// The resident launcher: its start-up rule and single instance, a logger's
// arrival (a COM<n> link appearing in the port folder) starting a stand-in
// main program once per handshake, bringing a running main program forward
// through its window link, the handshake flag around the start, its settings
// dialog, its tray menu, and the built program ending cleanly.
#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <signal.h>

#include <atomic>
#include <functional>
#include <memory>

#include "japanese_text.h"
#include "device_detection.h"
#include "ids.h"
#include "sim_logger.h"
#include "launcher_dialogs.h"
#include "named_flag.h"
#include "program_names.h"
#include "runtime_dir.h"
#include "qt_test_env.h"
#include "resident_launcher.h"
#include "settings_store.h"
#include "single_instance.h"
#include "string_table.h"
#include "text_ids.h"
#include "ui_language.h"
#include "tray_launcher.h"
#include "window_link.h"

using namespace aq50;
using namespace aq50::launcher;
using Outcome = MainProgramLauncher::Outcome;

namespace {

// Upper limit for each wait, not a delay: the QTRY macros and QProcess waits return as soon as
// their condition holds, so only a failing run takes this long.
constexpr int kWaitMs = 30000;
// Marks "no stored value". The data rows use it to skip the write, and GetInt gets it as its
// default, so an absent setting can be compared like a number. No row stores -1 itself.
constexpr int kMissing = -1;

const QString kMainWindowClass = res::Text(kTextMainWindowClass);
const QString kLock = QString::fromLatin1(platform::kLauncherInstanceLock);

// Each call makes a new object for the same name, and Target() hands that name to the launcher. A
// Reset() here is therefore what the launcher sees as the main program clearing the flag.
platform::NamedFlag HandshakeFlag() { return platform::NamedFlag(QString::fromLatin1(platform::kLaunchHandshakeFlag)); }

// A port folder and a stand-in main program that notes each start in a file.
class Scene {
 public:
  // Construct a Scene before the launcher that uses it: the port folder reaches the launcher
  // through the process environment. Declared first, the Scene is also destroyed last, so both
  // folders outlive the launcher.
  Scene() {
    qputenv("AQ50_PORT_DIR", QFile::encodeName(ports_.path()));
    QFile script(ProgramPath());
    script.open(QIODevice::WriteOnly);
    // Each run appends one line with the shell's own process id, so the number of lines is the
    // number of starts. The quotes around the path keep a folder name with spaces in one piece.
    script.write(QStringLiteral("#!/bin/sh\necho \"$$\" >> '%1'\n").arg(StartsFile()).toLocal8Bit());
    script.close();
    // Without the execute permission the system would refuse to start the script, and each launch
    // would count as failed.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // Runs before the members are destroyed, so the variable never names a folder that is already
  // deleted.
  ~Scene() { qunsetenv("AQ50_PORT_DIR"); }

  QString ProgramPath() const { return programs_.filePath("Aq50"); }
  QString StartsFile() const { return programs_.filePath("starts"); }
  // Starts the stand-in program has noted so far.
  int NotedStarts() const {
    QFile file(StartsFile());
    // The file does not exist until the first start, so failing to open it means zero starts, not
    // an error.
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // Counts line ends, so a line still being written is not counted yet.
    return int(file.readAll().count('\n'));
  }
  // A logger plugged in: its port link appears.
  void Plug(int com) const {
    // The link's name is what makes the arrival: Plug(2) creates COM2. Use a new number for each
    // arrival in a scene, because linking to a name that exists fails and changes nothing.
    QFile::link(QStringLiteral("/dev/null"), QDir(ports_.path()).filePath(QStringLiteral("COM%1").arg(com)));
  }
  // The default timeout is as long as kWaitMs, so a test that waits for the handshake to time out
  // has to pass a shorter one.
  MainProgramTarget Target(int timeoutMs = 30000) const {
    return {.programPath = ProgramPath(),
            .windowClass = kMainWindowClass,
            .handshakeFlag = QString::fromLatin1(platform::kLaunchHandshakeFlag),
            .handshakeTimeoutMs = timeoutMs};
  }

 private:
  // Kept apart from the programs' folder, so that the script and its list of starts do not appear
  // among the ports.
  QTemporaryDir ports_;
  QTemporaryDir programs_;
};

test::SimOptions Logger(int com, uint32_t id, const std::string& name) {
  test::SimOptions options;
  options.com = com;
  options.id = id;
  options.name = name;
  return options;
}

// A main window's link served from a thread of its own, as the main program
// would serve it (the launcher waits for the answer on its own thread).
class StandInMainWindow {
 public:
  // Returns only after the server has tried to listen on the other thread. The blocking call is
  // also what lets the test read `listening`, a plain bool, without a lock.
  StandInMainWindow() {
    thread_.start();
    // Calls invoked on context_ run on the thread it belongs to; without the move, the blocking
    // call below would wait on its own thread and deadlock.
    context_.moveToThread(&thread_);
    QMetaObject::invokeMethod(
        &context_,
        [this] {
          // Created on the serving thread so that its events are handled there, even while the
          // test's thread is blocked waiting for the answer.
          server_ = new platform::WindowServer(kMainWindowClass);
          // With no receiver object given, the lambda runs directly on the thread that emits the
          // signal.
          QObject::connect(server_, &platform::WindowServer::activateRequested, [this] { ++activations; });
          listening = server_->Listen();
        },
        Qt::BlockingQueuedConnection);
  }
  ~StandInMainWindow() {
    // The server is deleted on its own thread, and before quit(): once the event loop has ended, a
    // blocking call to it would never return.
    QMetaObject::invokeMethod(&context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    // A QThread must not be destroyed while it still runs.
    thread_.wait();
  }
  // Counted on the serving thread and read on the test's thread, hence atomic.
  std::atomic<int> activations{0};
  bool listening = false;

 private:
  QThread thread_;
  QObject context_;
  platform::WindowServer* server_ = nullptr;
};

}  // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data supplies
// the rows for the slot of the same name, and init() runs again before each row.
class LauncherTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Settings and flag live outside the test objects, so what one test or row leaves behind would
    // decide how the next launcher starts.
    QSettings(settings::kCompany, settings::kApplication).clear();
    HandshakeFlag().Reset();
  }

  void startUpRuleOnWhenConnectExec_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("result");
    using R = ResidentLauncher::StartResult;
    QTest::newRow("missing counts as on") << kMissing << int(R::Running);
    QTest::newRow("1 runs") << 1 << int(R::Running);
    QTest::newRow("0 ends at once") << 0 << int(R::Disabled);
    QTest::newRow("any other value ends at once") << 2 << int(R::Disabled);
  }
  void startUpRuleOnWhenConnectExec() {
    QFETCH(int, stored);
    QFETCH(int, result);
    // Written before Start(), which decides by it; the missing row leaves the store as init()
    // cleared it.
    if (stored != kMissing) settings::WriteInt("Settings", "WhenConnectExec", stored);
    Scene scene;
    {
      // The inner scope destroys the launcher, so the check after it shows that a running launcher
      // gives its lock back.
      ResidentLauncher launcher(scene.Target());
      QCOMPARE(int(launcher.Start()), result);
      // A launcher that ends at once holds nothing.
      QCOMPARE(platform::IsLockHeld(kLock), result == int(ResidentLauncher::StartResult::Running));
    }
    QVERIFY(!platform::IsLockHeld(kLock));
  }

  void secondLauncherEndsAtOnce() {
    Scene scene;
    ResidentLauncher first(scene.Target());
    QCOMPARE(first.Start(), ResidentLauncher::StartResult::Running);
    // Both launchers live in one process, so the lock has to tell apart two holders there, not
    // only two programs.
    ResidentLauncher second(scene.Target());
    QCOMPARE(second.Start(), ResidentLauncher::StartResult::AlreadyRunning);
    QVERIFY(!second.WatchesArrivals());
  }

  // Follows one handshake from start to end. COM1 starts the program and sets the flag, COM2 and
  // COM3 arrive while it is set, and COM4 arrives once the window answers.
  void arrivalsDuringTheHandshakeStartOneMainProgram() {
    Scene scene;
    ResidentLauncher launcher(scene.Target());
    QCOMPARE(launcher.Start(), ResidentLauncher::StartResult::Running);
    QVERIFY(launcher.WatchesArrivals());
    QList<Outcome> outcomes;
    // Connected before the first plug, so outcomes[0] belongs to COM1.
    connect(&launcher, &ResidentLauncher::arrivalHandled, this, [&outcomes](Outcome o) { outcomes << o; });
    QSignalSpy started(&launcher.mainProgram(), &MainProgramLauncher::mainProgramStarted);
    QSignalSpy ended(&launcher.mainProgram(), &MainProgramLauncher::handshakeEnded);

    scene.Plug(1);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, kWaitMs);
    QCOMPARE(outcomes[0], Outcome::Started);
    QVERIFY(HandshakeFlag().IsSet());
    QTRY_COMPARE_WITH_TIMEOUT(scene.NotedStarts(), 1, kWaitMs);

    // Two more loggers before the program has cleared the flag.
    scene.Plug(2);
    // Waiting for each outcome before the next plug ties outcomes[1] to COM2 and outcomes[2] to
    // COM3.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 2, kWaitMs);
    scene.Plug(3);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 3, kWaitMs);
    QCOMPARE(outcomes[1], Outcome::AlreadyStarting);
    QCOMPARE(outcomes[2], Outcome::AlreadyStarting);
    QCOMPARE(started.size(), 1);

    // The program is up, serves its window link and clears the flag after
    // its first look for loggers: the launcher brings it forward.
    StandInMainWindow window;
    // The window has to answer before the flag is cleared, because the launcher calls it forward
    // as soon as the handshake ends.
    QVERIFY(window.listening);
    HandshakeFlag().Reset();
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kWaitMs);
    // The signal's argument is true when the flag was cleared in time and false when the wait ran
    // out, as in the next test.
    QCOMPARE(ended[0][0].toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(window.activations.load(), 1, kWaitMs);

    // Another logger while it runs brings it forward and starts nothing.
    scene.Plug(4);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 4, kWaitMs);
    QCOMPARE(outcomes[3], Outcome::BroughtForward);
    // One activation from the end of the handshake and one for COM4. No wait is needed: the
    // launcher has had the window's answer before it reports BroughtForward.
    QCOMPARE(window.activations.load(), 2);
    QCOMPARE(started.size(), 1);
    QCOMPARE(scene.NotedStarts(), 1);
    QVERIFY(!HandshakeFlag().IsSet());
  }

  void afterATimedOutHandshakeTheNextArrivalStartsAgain() {
    Scene scene;
    ResidentLauncher launcher(scene.Target(300));
    QCOMPARE(launcher.Start(), ResidentLauncher::StartResult::Running);
    QSignalSpy ended(&launcher.mainProgram(), &MainProgramLauncher::handshakeEnded);
    scene.Plug(1);
    QTRY_COMPARE_WITH_TIMEOUT(scene.NotedStarts(), 1, kWaitMs);
    // The stand-in never clears the flag: the launcher stops waiting.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kWaitMs);
    QCOMPARE(ended[0][0].toBool(), false);
    QVERIFY(!launcher.mainProgram().IsWaitingForHandshake());
    scene.Plug(2);
    QTRY_COMPARE_WITH_TIMEOUT(scene.NotedStarts(), 2, kWaitMs);
  }

  void failedStartClearsTheFlagAndSaysSoFromTheMenu() {
    Scene scene;
    MainProgramTarget target = scene.Target();
    // A name in the script's folder that nothing creates, so the start itself fails.
    target.programPath = QDir(QFileInfo(scene.ProgramPath()).path()).filePath("missing");
    ResidentLauncher launcher(target);
    QCOMPARE(launcher.Start(), ResidentLauncher::StartResult::Running);
    QCOMPARE(launcher.mainProgram().Launch(), Outcome::StartFailed);
    QVERIFY(!HandshakeFlag().IsSet());
    QVERIFY(!launcher.mainProgram().IsWaitingForHandshake());
    QCOMPARE(launcher.mainProgram().Launch(), Outcome::StartFailed);  // tried again, not "on its way"

    TrayLauncher tray(launcher);
    QString shown;
    // Queued before the trigger, because the message box blocks there in its own event loop. The
    // timer fires inside that loop, notes the text and closes the box; without it the trigger
    // would not return. If no box is up, `shown` stays empty and the comparison fails.
    QTimer::singleShot(0, [&shown] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->accept();
      }
    });
    tray.action(res::launcher::kCmdLaunchMain)->trigger();
    QCOMPARE(shown, QString("起動に失敗しました。"));
  }

  void trayMenuAndTooltipAreTheSystemsOwn() {
    Scene scene;
    ResidentLauncher launcher(scene.Target());
    QCOMPARE(launcher.Start(), ResidentLauncher::StartResult::Running);
    TrayLauncher tray(launcher);
    QCOMPARE(tray.trayIcon()->toolTip(), QString("Tavlo 常駐部"));
    QStringList texts;
    for (QAction* act : tray.menu()->actions()) {
      if (!act->isSeparator()) texts << act->text();
    }
    QCOMPARE(texts, QStringList({"Tavlo for Windowsアプリケーションの起動", "常駐の設定...", "バージョン情報...",
                                 "Tavlo for Windows常駐部の終了"}));
    QCOMPARE(tray.trayIcon()->contextMenu(), tray.menu());

    LauncherAboutDialog about;
    QCOMPARE(about.windowTitle(), QString("バージョン情報"));
    QCOMPARE(about.findChild<QLabel*>("product")->text(), QString("Tavlo for Windows"));
    QCOMPARE(about.findChild<QLabel*>("versionLine")->text(), QString("常駐部 Version 1.03"));
  }

  // On an English desktop the tray's menu, tip and dialogs come from the
  // catalogue beside the program, with no Japanese character left.
  void inEnglishTheTrayAndDialogsShowNoJapanese() {
    // Installed before the tray and dialogs are built. The settings test further down expects
    // Japanese texts again, so English must not outlast this test.
    const platform::InstalledLanguage installed = platform::InstallUiLanguage(
        *QCoreApplication::instance(), platform::UiLanguage::English, QCoreApplication::applicationDirPath());
    QVERIFY(installed.catalogue);
    Scene scene;
    ResidentLauncher launcher(scene.Target());
    QCOMPARE(launcher.Start(), ResidentLauncher::StartResult::Running);
    TrayLauncher tray(launcher);
    QStringList texts{tray.trayIcon()->toolTip()};
    for (QAction* act : tray.menu()->actions()) texts << act->text();
    QCOMPARE(tray.menu()->actions().first()->text(), QString("Start Tavlo for Windows"));
    LauncherSettingsForm form;
    LauncherSettingsDialog settings(form);
    LauncherAboutDialog about;
    for (QWidget* dialog : std::initializer_list<QWidget*>{&settings, &about}) {
      texts << dialog->windowTitle();
      // Accessible names are read out by screen readers and seen nowhere on screen, so they are
      // gathered as well.
      for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text() << label->accessibleName();
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) texts << button->text() << button->accessibleName();
    }
    for (const QString& text : texts) QVERIFY2(!aq50::test::HasJapanese(text), qPrintable(text));
  }

  // The box says "do not run", so it is the inverse of the setting: ticked stands for 0. Values
  // other than 0 and 1 show as ticked, and OK turns them into 0, as the row with 5 shows.
  void settingsDialogStoresZeroOrOneAndTheLauncherKeepsRunning_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("written");
    QTest::newRow("missing: clear; ticking stores 0") << kMissing << false << true << 0;
    QTest::newRow("1: clear; ticking stores 0") << 1 << false << true << 0;
    QTest::newRow("0: ticked; clearing stores 1") << 0 << true << false << 1;
    QTest::newRow("5: ticked; OK as shown stores 0") << 5 << true << true << 0;
  }
  void settingsDialogStoresZeroOrOneAndTheLauncherKeepsRunning() {
    QFETCH(int, stored);
    QFETCH(bool, ticked);
    QFETCH(bool, tick);
    QFETCH(int, written);
    Scene scene;
    ResidentLauncher launcher(scene.Target());
    QCOMPARE(launcher.Start(), ResidentLauncher::StartResult::Running);
    // Stored only after Start(): with 0 or 5 in place earlier, the launcher would have ended at
    // once.
    if (stored != kMissing) settings::WriteInt("Settings", "WhenConnectExec", stored);

    LauncherSettingsForm form;
    LauncherSettingsDialog dialog(form);
    QCOMPARE(dialog.windowTitle(), QString("常駐の設定"));
    QCOMPARE(dialog.doNotRunBox()->text(), QString("\"Tavlo for Windows 常駐部\" を実行しない"));
    QCOMPARE(dialog.doNotRunBox()->isChecked(), ticked);
    QCOMPARE(dialog.findChild<QPushButton*>("cancel")->text(), QString("ｷｬﾝｾﾙ"));

    // Cancel stores nothing.
    const int before = settings::GetInt("Settings", "WhenConnectExec", kMissing);
    // Changed first, so that Cancel has something to discard. In the missing row the value must
    // still be absent afterwards, not written as a default.
    dialog.doNotRunBox()->setChecked(!ticked);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancel"), Qt::LeftButton);
    QCOMPARE(settings::GetInt("Settings", "WhenConnectExec", kMissing), before);

    LauncherSettingsForm again;
    LauncherSettingsDialog second(again);
    // In the row with 5 this leaves the box as shown, so OK alone has to write the 0.
    second.doNotRunBox()->setChecked(tick);
    QTest::mouseClick(second.findChild<QPushButton*>("ok"), Qt::LeftButton);
    QCOMPARE(settings::GetInt("Settings", "WhenConnectExec", kMissing), written);
    // The setting counts from the next start; this launcher keeps running.
    QVERIFY(platform::IsLockHeld(kLock));
    QVERIFY(launcher.WatchesArrivals());
  }

  void builtLauncherEndsAtOnceWhenDisabledOrSecondAndCleanlyOnSigterm() {
    const QString program = QCoreApplication::applicationDirPath() + "/Aq50Tsr";
    QTemporaryDir ports;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AQ50_PORT_DIR", ports.path());

    // The child process reads the same settings store, so the value must be written before it
    // starts.
    settings::WriteInt("Settings", "WhenConnectExec", 0);
    QProcess disabled;
    disabled.setProcessEnvironment(env);
    disabled.start(program, {});
    QVERIFY(disabled.waitForFinished(kWaitMs));
    QCOMPARE(disabled.exitCode(), 0);
    QVERIFY(!platform::IsLockHeld(kLock));

    settings::WriteInt("Settings", "WhenConnectExec", 1);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    QVERIFY(first.waitForStarted(kWaitMs));
    // A started process may not hold the lock yet. Without this wait the second one could take it
    // first and keep running.
    QTRY_VERIFY_WITH_TIMEOUT(platform::IsLockHeld(kLock), kWaitMs);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    QVERIFY(second.waitForFinished(kWaitMs));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();  // SIGTERM
    QVERIFY(first.waitForFinished(kWaitMs));
    // A process killed by an unhandled SIGTERM would be reported as CrashExit, so this shows that
    // the program handled the signal and left by itself.
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(!platform::IsLockHeld(kLock));
  }

  void builtLauncherStartsTheMainProgramOnceAndItListsTheLoggers() {
    const QString launcherPath = QCoreApplication::applicationDirPath() + "/Aq50Tsr";
    test::PortDir ports;  // AQ50_PORT_DIR for this process and what it starts
    // Copied after PortDir has set its variable; taken earlier, the copy would lack the port
    // folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AQ50_BRIDGE_ID", "ffff:fffe");  // no real bridge takes part
    // A count left by an earlier run could otherwise satisfy the wait for "1" below.
    QFile::remove(ConnectionCountFilePath());
    const QString mainLock = res::Text(kTextInstanceLock);

    QProcess launcherProcess;
    launcherProcess.setProcessEnvironment(env);
    launcherProcess.start(launcherPath, {});
    QVERIFY(launcherProcess.waitForStarted(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(platform::IsLockHeld(kLock), kWaitMs);
    // No main program may run yet, or the launcher would bring it forward and start none.
    QVERIFY(!platform::IsLockHeld(mainLock));

    // An unreadable file gives an empty text, which matches no expected count, so the waits below
    // simply try again.
    auto readCount = [] {
      QFile file(ConnectionCountFilePath());
      return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    };
    // The main program's pid, from its single-instance lock file.
    auto mainPid = [&mainLock] {
      QFile file(platform::RuntimeFileName(mainLock, ".lock"));
      return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    };

    // Whatever happens below, the main program the launcher started ends
    // with this test.
    struct EndMainProgram {
      // A failed check returns from the test function at once, so the clean-up sits in a
      // destructor. The pid is asked for at that moment, and only while the lock is held, so a
      // leftover file names no process.
      std::function<qint64()> pid;
      ~EndMainProgram() {
        // The test for a positive pid matters: kill() with 0 would signal the test's own process
        // group.
        if (const qint64 p = pid(); p > 0) ::kill(static_cast<pid_t>(p), SIGTERM);
      }
    } endMainProgram{[&] { return platform::IsLockHeld(mainLock) ? mainPid() : 0; }};

    test::SimLogger first(ports.path(), Logger(1, 0x00A50001, "Lab-1"));
    // Lock, window and cleared flag are awaited in turn, so a failure shows how far the start
    // came.
    QTRY_VERIFY_WITH_TIMEOUT(platform::IsLockHeld(mainLock), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(platform::WindowExists(kMainWindowClass), kWaitMs);
    // Its first look for loggers ends the handshake and sees the logger.
    QTRY_VERIFY_WITH_TIMEOUT(!HandshakeFlag().IsSet(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(readCount(), QByteArray("1"), kWaitMs);
    const qint64 pid = mainPid();
    QVERIFY(pid > 0);

    // A second logger: the same main program lists it, and it stays the one.
    test::SimLogger second(ports.path(), Logger(2, 0x00A50002, "Office-2"));
    QTRY_COMPARE_WITH_TIMEOUT(readCount(), QByteArray("2"), kWaitMs);
    // An unchanged pid shows that the second logger led to no replacement of the running program.
    QCOMPARE(mainPid(), pid);
    QVERIFY(!HandshakeFlag().IsSet());
    QCOMPARE(launcherProcess.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(pid), SIGTERM);
    // The main program is the launcher's child, not a QProcess of this test, so its released lock
    // is the sign that it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!platform::IsLockHeld(mainLock), kWaitMs);
    launcherProcess.terminate();
    QVERIFY(launcherProcess.waitForFinished(kWaitMs));
    QCOMPARE(launcherProcess.exitCode(), 0);
  }
};

int main(int argc, char** argv) {
  // Prepared before QApplication is created, and held in a variable so that it lasts until main
  // returns.
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  // Tests open and close dialogs; closing the last window must not ask the application to quit in
  // the middle of a run.
  app.setQuitOnLastWindowClosed(false);
  LauncherTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "launcher_test.moc"
