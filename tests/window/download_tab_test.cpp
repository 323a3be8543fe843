// The download tab in the main window against virtual loggers: runs started
// by the button, the command and a drop on the status area, with their files,
// messages, status texts and the graph viewer's starts; the hours check; a
// cancel; and what is refused while a download runs.
#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "KvAq50Com.h"
#include "command_table.h"
#include "file_name_rule_dialog.h"
#include "download_tab.h"
#include "data_file_reader.h"
#include "device_list_widget.h"
#include "download_commands.h"
#include "icons.h"
#include "ids.h"
#include "property_pane.h"
#include "settings_store.h"
#include "string_table.h"
#include "text_ids.h"
#include "window_harness.h"

using namespace aq50;
using namespace aq50::ui;
using namespace aq50::ui::test_support;

namespace {

// A graph viewer that is never running and records its starts; its clock
// moves only when the launch waits.
struct FakeViewer {
  QList<QStringList> starts;
  qint64 clock = 0;
  GraphLaunchHooks Hooks() {
    GraphLaunchHooks hooks;
    hooks.viewerRunning = [] { return false; };
    hooks.bringViewerToFront = [] {};
    hooks.start = [this](const QStringList& args) {
      starts << args;
      return true;
    };
    hooks.after = [this](int ms, std::function<void()> next) {
      clock += ms;
      next();
    };
    hooks.nowMs = [this] { return clock; };
    return hooks;
  }
};

// A run goes on from the event loop: how long a test waits for its end.
constexpr int kRunWaitMs = 30000;

struct Tab {
  Harness h;
  DownloadTab* page = nullptr;
  FakeViewer viewer;

  void Start() {
    page = new DownloadTab;
    h.Start(page);
    WireDownload(*h.frame, *page);
    page->SetGraphLaunchHooks(viewer.Hooks());
  }
  void SelectAll() { h.view().listCtrl()->activeView()->selectAll(); }
  bool Running() { return h.core().downloadSession().IsRunning(); }
  int RecordsIn(const QString& path) {
    const datafile::ReadResult read = datafile::ReadDataFile(path);
    return read.ok() ? int(read.file.channels.at(0).codes.size()) : -1;
  }
};

QStringList Texts(const ScriptedUserInterface& ui) {
  QStringList texts;
  for (const auto& m : ui.messages) texts << m.text;
  return texts;
}

// Counts the link library's waits on the thread that set the hook: the
// library calls it while that thread is inside one of its calls (opening a
// port, waiting for an answer), and on no other thread.
void CountLinkWait(void* context) { ++*static_cast<int*>(context); }

}  // namespace

class DownloadTabTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QSettings(settings::kCompany, settings::kApplication).clear(); }

  // The window's thread makes no call of the link library: the start-up
  // search, a search command, a poll that identifies the loggers afresh and
  // a download of both run on the device worker, and the window's thread
  // only hands them over and takes their outcome.
  void theWindowsThreadMakesNoLinkCall() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "50"});
    t.h.Plug(0x00A50002, 2, "Lab-2", {}, {"--records", "50"});
    int waits = 0;
    KvAq50Com_SetIdleHook(&CountLinkWait, &waits);
    t.Start();
    QCOMPARE(t.h.Listed(), 2);
    QVERIFY(t.h.Search());
    const int polls = t.h.core().detection().completedPolls();
    t.h.core().detection().OnBridgeArrival();
    QTRY_VERIFY_WITH_TIMEOUT(t.h.core().detection().completedPolls() > polls, kPollWaitMs);
    t.SelectAll();
    t.page->downloadButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!t.Running(), kRunWaitMs);
    QCOMPARE(t.page->lastRun().files.size(), 2);
    QCOMPARE(waits, 0);

    // The probe itself: a call this thread makes is seen.
    uint32_t id = 0;
    uint16_t model = 0;
    char name[33] = {};
    QCOMPARE(KvAq50Com_GetConctMachInfo(t.h.sims[0]->com(), &id, &model, name), KVAQ50_OK);
    KvAq50Com_SetIdleHook(nullptr, nullptr);
    QVERIFY(waits > 0);
  }

  void oneLoggerByTheButton() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "100"});
    t.Start();
    t.page->downloadButton()->click();
    QVERIFY(t.Running());
    QTRY_VERIFY_WITH_TIMEOUT(!t.Running(), kRunWaitMs);

    const DownloadRunResult& run = t.page->lastRun();
    QCOMPARE(run.files.size(), 1);
    QVERIFY(QFileInfo(run.files[0]).fileName().startsWith("00A50001_"));
    QCOMPARE(t.RecordsIn(run.files[0]), 100);
    QCOMPARE(Texts(t.h.ui), QStringList({res::Text(kTextDownloadDone)}));
    QCOMPARE(t.h.ui.messages[0].icon, MessageIcon::Information);
    QCOMPARE(t.viewer.starts, QList<QStringList>({{run.files[0]}}));
    QCOMPARE(t.page->deviceLabel()->text(), QString("機器名称 ： Lab-1"));
    QCOMPARE(t.page->modelLabel()->text(), QString("機種 ： AQ-50"));
    QCOMPARE(t.page->fileName()->text(), run.files[0]);
    QCOMPARE(t.page->progressText()->text(), QString("100 / 100 Data"));
    QCOMPARE(t.page->progress()->value(), 1000);
    QCOMPARE(t.page->overallText()->text(), QString("1台め / 1台中"));
    // Everything is back: controls, window, polling, the running flag.
    QVERIFY(t.page->downloadButton()->isEnabled());
    QVERIFY(t.h.frame->isEnabled());
    QVERIFY(t.h.core().detection().IsPollingEnabled());
    QVERIFY(!t.h.core().downloadSession().IsRunning());
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void threeLoggersInListOrderWithTheGraphForEach() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "50"});
    t.h.Plug(0x00A50002, 2, "Lab-2", {}, {"--records", "60"});
    t.h.Plug(0x00A50003, 3, "Lab-3", {}, {"--records", "70"});
    t.Start();
    t.SelectAll();
    QVERIFY(t.h.frame->router().Execute(res::kCmdDownloadSelected));
    QTRY_VERIFY_WITH_TIMEOUT(!t.Running(), kRunWaitMs);

    const DownloadRunResult& run = t.page->lastRun();
    QCOMPARE(run.files.size(), 3);
    QCOMPARE(t.RecordsIn(run.files[0]), 50);
    QCOMPARE(t.RecordsIn(run.files[1]), 60);
    QCOMPARE(t.RecordsIn(run.files[2]), 70);
    QCOMPARE(t.viewer.starts, QList<QStringList>({{run.files[0]}, {run.files[1]}, {run.files[2]}}));
    QCOMPARE(t.page->overall()->value(), 3);
    QCOMPARE(t.page->overallText()->text(), QString("3台め / 3台中"));
    QCOMPARE(Texts(t.h.ui), QStringList({res::Text(kTextDownloadDone)}));
  }

  void hoursOutOfRangeDoNothingElse_data() {
    QTest::addColumn<QString>("hours");
    QTest::addColumn<bool>("refused");
    QTest::newRow("0") << "0" << true;
    QTest::newRow("100000") << "100000" << true;
    QTest::newRow("text") << "abc" << true;
    QTest::newRow("99999") << "99999" << false;
  }

  void hoursOutOfRangeDoNothingElse() {
    QFETCH(QString, hours);
    QFETCH(bool, refused);
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "20"});
    t.Start();
    t.page->period()->setChecked(true);
    QVERIFY(t.page->hours()->isEnabled());
    t.page->hours()->setText(hours);
    t.page->downloadButton()->click();
    if (refused) {
      QCOMPARE(Texts(t.h.ui), QStringList({res::Text(kTextHoursOutOfRange)}));
      QVERIFY(t.page->lastRun().files.isEmpty());
      QVERIFY(t.viewer.starts.isEmpty());
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(!t.Running(), kRunWaitMs);
      QCOMPARE(t.page->lastRun().files.size(), 1);
      QCOMPARE(settings::GetInt("Settings", "DownloadTermWay", -1), 1);
      QCOMPARE(settings::GetInt("Settings", "DownloadTermHour", -1), 99999);
    }
  }

  // Refused hours do nothing else: the selection query (which would pick the
  // lone logger and show it) does not run.
  void hoursAreCheckedBeforeTheSelection() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "20"});
    t.Start();
    QCOMPARE(t.h.Listed(), 1);
    t.h.view().listCtrl()->activeView()->clearSelection();
    t.h.view().HandleListClick();  // the pane follows: nothing shown
    QCOMPARE(t.h.Row(kRowDeviceName), QString());
    t.page->period()->setChecked(true);
    for (const char* hours : {"0", "100000"}) {
      t.h.ui.messages.clear();
      t.page->hours()->setText(hours);
      t.page->downloadButton()->click();
      QTest::qWait(100);  // a redraw the query would post has had its turn
      QCOMPARE(Texts(t.h.ui), QStringList({res::Text(kTextHoursOutOfRange)}));
      QVERIFY2(!t.h.view().listCtrl()->IsItemSelected(0), hours);
      QCOMPARE(t.h.core().deviceList()[0].selected, 0);
      QCOMPARE(t.h.Row(kRowDeviceName), QString());
    }
    // Good hours: the lone logger is picked and downloaded.
    t.h.ui.messages.clear();
    t.page->hours()->setText("99999");
    t.page->downloadButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!t.Running(), kRunWaitMs);
    QCOMPARE(t.page->lastRun().files.size(), 1);
    QVERIFY(t.h.view().listCtrl()->IsItemSelected(0));
  }

  // During a drag the whole page shows the drop cursor (it takes the drag),
  // not only the status area; while a download runs it takes none.
  void dragIsTakenAnywhereOverThePage() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "10"});
    t.Start();
    QMimeData icons;
    icons.setData(kDeviceDragMime, "0");
    QMimeData text;
    text.setText("0");
    auto takes = [](QWidget* target, QPoint at, QMimeData& data) {
      QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
      QApplication::sendEvent(target, &enter);
      QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
      QApplication::sendEvent(target, &move);
      // Taken as a copy: the drag shows the tab's drop cursor.
      return enter.isAccepted() && move.isAccepted() && move.dropAction() == Qt::CopyAction;
    };
    // Over the method group's radio, a button, the status area's file name
    // box and the page itself.
    QWidget* const over[] = {t.page->allData(), t.page->downloadButton(), t.page->fileName(), t.page};
    for (QWidget* w : over) {
      QVERIFY2(takes(w, w->rect().center(), icons), qPrintable(w->objectName()));
      QVERIFY2(!takes(w, w->rect().center(), text), qPrintable(w->objectName()));
    }
    QVERIFY(takes(t.page, QPoint(2, 2), icons));
    // The drop itself still counts only over the status area.
    QVERIFY(!t.page->DropAt(QPoint(2, 2)));
    t.page->EnableControls(false);
    for (QWidget* w : over) QVERIFY2(!takes(w, w->rect().center(), icons), qPrintable(w->objectName()));
    t.page->EnableControls(true);
    QTest::qWait(50);
    QVERIFY(t.page->lastRun().files.isEmpty());
  }

  // The device list's drag carries its three cursors: the in-list one for a
  // move inside the list, the drop cursor for the tab's copy, and the arrow
  // elsewhere; both tabs show their icons.
  void dragCursorsAndTabIcons() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1");
    t.Start();
    QTRY_COMPARE_WITH_TIMEOUT(t.h.Listed(), 1, kPollWaitMs);
    std::unique_ptr<QDrag> drag(t.h.view().listCtrl()->MakeDrag(0));
    const struct {
      Qt::DropAction action;
      int cursor;
    } cursors[] = {{Qt::MoveAction, res::kCursorDragInList}, {Qt::CopyAction, res::kCursorDrop}, {Qt::IgnoreAction, 0}};
    QSet<qint64> distinct;
    for (const auto& c : cursors) {
      const QImage shown = drag->dragCursor(c.action).toImage();
      QVERIFY2(!shown.isNull(), qPrintable(QString::number(c.cursor)));
      QCOMPARE(shown, DragCursor(c.cursor).toImage());
      distinct.insert(qHashBits(shown.constBits(), size_t(shown.sizeInBytes())));
    }
    QCOMPARE(distinct.size(), 3);

    TabSheet* sheet = t.h.view().tabFrame()->sheet();
    const QImage download = sheet->tabIcon(0).pixmap(16).toImage();
    const QImage recording = sheet->tabIcon(1).pixmap(16).toImage();
    QVERIFY(!download.isNull() && !recording.isNull());
    QCOMPARE(download, TabIcon(res::kIconDownloadTab).pixmap(16).toImage());
    QCOMPARE(recording, TabIcon(res::kIconRecordingTab).pixmap(16).toImage());
    QVERIFY(download != recording);
  }

  // Inside the device list the move cursor shows only when a drop there can
  // reorder: the list's own icons, and more than one logger listed.
  void moveCursorInTheListOnlyWithSeveralLoggers() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1");
    t.Start();
    DeviceListWidget* list = t.h.view().listCtrl();
    QMimeData icons;
    icons.setData(kDeviceDragMime, "0");
    QMimeData text;
    text.setText("0");
    QCOMPARE(t.h.Listed(), 1);
    QVERIFY(!list->ShowsMoveCursor(&icons, list));

    t.h.Plug(0x00A50002, 2, "Lab-2");
    QVERIFY(t.h.Search());
    QCOMPARE(t.h.Listed(), 2);
    QVERIFY(list->ShowsMoveCursor(&icons, list));
    QVERIFY(!list->ShowsMoveCursor(&text, list));
    QVERIFY2(!list->ShowsMoveCursor(&icons, t.page), "icons from elsewhere");
    QVERIFY(!list->ShowsMoveCursor(&icons, nullptr));
  }

  void dropOnTheStatusAreaStartsARun() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "30"});
    t.Start();
    auto drop = [&](QPoint at) { return t.page->DropAt(at); };
    // Outside the status area nothing happens.
    QVERIFY(!drop(QPoint(2, 2)));
    QTest::qWait(50);
    QVERIFY(t.page->lastRun().files.isEmpty());
    // While the controls are off (a search or a download) a drop is refused.
    t.page->EnableControls(false);
    QVERIFY(!drop(t.page->statusArea()->geometry().center()));
    t.page->EnableControls(true);
    // On the status area it downloads.
    QVERIFY(drop(t.page->statusArea()->geometry().center()));
    QTRY_COMPARE_WITH_TIMEOUT(t.page->lastRun().files.size(), 1, 30000);
    QCOMPARE(t.RecordsIn(t.page->lastRun().files[0]), 30);
  }

  void duringARunTheWindowIsOffAndCancelStopsIt() {
    Tab t;
    // Paced at the wire's speed, 2000 records take several seconds.
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "2000", "--paced"});
    t.Start();
    bool sawRunning = false, windowOff = false, dragsOff = false, exitOff = false, closeRefused = false;
    QTimer probe;
    probe.setInterval(100);
    connect(&probe, &QTimer::timeout, this, [&] {
      const DownloadSession& session = t.h.core().downloadSession();
      if (!session.IsRunning() || session.CurrentLogger() == 0) return;
      sawRunning = true;
      windowOff = !t.h.frame->isEnabled();
      t.h.frame->UpdateCommandStates();
      exitOff = !t.h.frame->action(res::kCmdExit)->isEnabled();
      dragsOff = t.h.view().listCtrl()->dragBlocked();
      closeRefused = !t.h.frame->close();  // refused with text 2091
      t.page->CancelDownload();
      probe.stop();
    });
    probe.start();
    t.page->downloadButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!t.Running(), kRunWaitMs);
    probe.stop();
    QVERIFY(sawRunning);
    QVERIFY(windowOff);
    QVERIFY(exitOff);
    QVERIFY(dragsOff);
    QVERIFY(closeRefused);
    QVERIFY(!t.h.view().listCtrl()->dragBlocked());
    QVERIFY(t.page->lastRun().files.isEmpty());
    QCOMPARE(Texts(t.h.ui), QStringList({"データ吸い上げ中のため、終了できません。", res::Text(kTextDownloadCancelled)}));
    QVERIFY(t.viewer.starts.isEmpty());
    QVERIFY(t.h.frame->isEnabled());
  }

  // Other device work holds the loggers for longer than a second: the run's
  // command gives up after 1000 ms with the busy message, and the window
  // comes back as after any run. The window's thread turns meanwhile.
  void aLoggerThatCannotBeHadWithinASecondEndsTheRunAsBusy() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "20"});
    t.Start();
    t.h.core().SuspendPolling();
    device::DeviceAccess& access = t.h.core().access();
    bool held = false;
    access.RunCommand(
        [&access] {
          QElapsedTimer running;
          running.start();
          uint16_t a = 0, b = 0, c = 0;
          while (running.elapsed() < 2500 && access.GetCurrent(0x00A50001, &a, &b, &c) == KVAQ50_OK) {
          }
        },
        nullptr, [&held](bool) { held = true; });
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(10);
    QElapsedTimer waited;
    waited.start();
    t.page->downloadButton()->click();
    QVERIFY(t.Running());
    QVERIFY(!t.h.frame->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!t.Running(), kRunWaitMs);
    QVERIFY(waited.elapsed() >= 1000);
    QVERIFY(ticks > 0);
    QCOMPARE(t.page->lastRun().end, DownloadEnd::Busy);
    QVERIFY(t.page->lastRun().files.isEmpty());
    QCOMPARE(Texts(t.h.ui), QStringList({res::Text(kTextBusy)}));
    QVERIFY(t.page->downloadButton()->isEnabled());
    QVERIFY(t.h.frame->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(held, kRunWaitMs);
    t.h.core().ResumePolling();
  }

  void searchWithTheTabShownRaisesTheFlagMeanwhile() {
    Tab t;
    t.Start();
    t.h.view().tabFrame()->ActivateTab(0);
    QList<bool> changes;
    bool buttonFollowed = true;
    connect(&t.h.core().downloadSession(), &DownloadSession::runningChanged, this, [&](bool running) {
      changes << running;
      // The page applied the flag before anyone after it hears of it.
      if (t.page->downloadButton()->isEnabled() == running) buttonFollowed = false;
    });
    QVERIFY(t.h.frame->router().Execute(res::kCmdSearchDevices));
    QCOMPARE(changes, QList<bool>({true}));
    QVERIFY2(!t.page->downloadButton()->isEnabled(), "the controls stay off until the search has ended");
    QVERIFY(t.h.WaitForSearches(2));
    QCOMPARE(changes, QList<bool>({true, false}));
    QVERIFY(buttonFollowed);
    QCOMPARE(Texts(t.h.ui), QStringList({res::Text(kTextNoLoggerConnected)}));  // no logger connected
    QVERIFY(t.page->downloadButton()->isEnabled());
    QVERIFY(!t.h.core().downloadSession().IsRunning());
  }

  void contextMenuCommands() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1", {}, {"--records", "10"});
    t.Start();
    commands::CommandRouter& router = t.h.frame->router();
    QVERIFY(router.IsEnabled(res::kCmdDownloadSelected));  // the lone logger counts as selected
    QVERIFY(!router.IsEnabled(res::kCmdGraphShownFile));   // no file shown yet
    QVERIFY(router.Execute(res::kCmdDownloadSelected));
    QTRY_VERIFY_WITH_TIMEOUT(!t.Running(), kRunWaitMs);
    QCOMPARE(t.page->lastRun().files.size(), 1);
    t.viewer.starts.clear();
    QVERIFY(router.Execute(res::kCmdGraphShownFile));
    QCOMPARE(t.viewer.starts, QList<QStringList>({{t.page->lastRun().files[0]}}));
    // "グラフを開く" starts the viewer without a file.
    t.viewer.starts.clear();
    QVERIFY(router.Execute(res::kCmdOpenGraph));
    QCOMPARE(t.viewer.starts, QList<QStringList>({QStringList()}));
  }

  void fileNameCommandOpensTheDialogOnACopy() {
    Tab t;
    t.h.Plug(0x00A50001, 1, "Lab-1");
    t.Start();
    bool opened = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<FileNameRuleDialog*>(QApplication::activeModalWidget());
      opened = dialog != nullptr;
      if (dialog != nullptr) dialog->accept();
    });
    QVERIFY(t.h.frame->router().Execute(res::kCmdFileNameRule));
    QVERIFY(opened);
    // OK stores every listed logger's folder.
    QCOMPARE(settings::GetString("SaveFolder", "00A50001", QString()), t.h.core().deviceList()[0].SaveFolder());
    // Refused while a download runs.
    t.page->EnableControls(false);
    t.h.frame->UpdateCommandStates();
    QVERIFY(!t.h.frame->action(res::kCmdFileNameRule)->isEnabled());
    t.page->EnableControls(true);
  }
};

int main(int argc, char** argv) {
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  DownloadTabTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "download_tab_test.moc"
