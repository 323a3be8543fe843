// The main window end to end against virtual loggers, under the offscreen
// platform: start-up with zero, one and two loggers, plugging and unplugging
// while running, a replug on another port, a logger whose table read fails,
// a foreign model, the stored settings and their repairs, reorder and keys,
// the close rules, the commands' enable rules and texts, help topics, and a
// second start of the program.
#include <QAbstractItemView>
#include <QPainter>
#include <QScreen>
#include <cstdlib>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <vector>

#include "about_dialog.h"
#include "icons.h"
#include "application.h"
#include "command_table.h"
#include "device_detection.h"
#include "ids.h"
#include "main_window.h"
#include "monitor_prefs.h"
#include "program_state.h"
#include "property_pane.h"
#include "settings_store.h"
#include "single_instance.h"
#include "sim_logger.h"
#include "window_harness.h"
#include "string_table.h"
#include "text_ids.h"
#include "help_pages.h"
#include "window_link.h"

using namespace aq50;
using namespace aq50::ui;
using namespace aq50::ui::test_support;

namespace {

// Reads the connection count file whole. A file that cannot be opened gives "<missing>", which
// differs from an empty one and lets the waiting checks go on until the first poll has written it.
QString CountFileText() {
  QFile file(ConnectionCountFilePath());
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return QString::fromLatin1(file.readAll());
}

// Looks at the value column of each property row; the label column keeps its texts even with no
// logger shown.
bool PaneEmpty(Harness& h) {
  for (size_t r = 0; r < kPropertyRowCount; ++r) {
    if (!h.Row(r).isEmpty()) return false;
  }
  return true;
}

// A tab page that notes how the window enables and disables its controls.
class NotingPage final : public TabPage {
 public:
  NotingPage() : TabPage(res::kDlgDownloadTab, QStringLiteral("page")) {}
  void EnableControls(bool enable) override { calls << enable; }
  QList<bool> calls;
};

// Moves the pointer from inside the device list onto the splitter's band, so
// the view sees it arrive. Qt drops a move to where the pointer already is,
// and an earlier case of the process may have left it on the band.
void PointerOntoTheBand(QWidget& view, QPoint band) {
  QTest::mouseMove(&view, QPoint(band.x(), band.y() - 40));
  QTest::mouseMove(&view, band);
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each case, so no stored value, count file or unit carries over.
  void init() {
    // Every case starts from an empty settings store and no count file.
    QSettings(settings::kCompany, settings::kApplication).clear();
    QFile::remove(ConnectionCountFilePath());
    // The unit is reset as well because the last temperature case leaves it at 1.
    SetTemperatureUnit(0);
  }

  void startsWithNoLogger() {
    Harness h;
    h.Start();
    QCOMPARE(h.Listed(), 0);
    QVERIFY(PaneEmpty(h));
    // The rows and their labels stand from the start; a logger just fills in the values.
    QCOMPARE(h.view().propertyList()->topLevelItemCount(), int(kPropertyRowCount));
    QCOMPARE(h.view().propertyList()->topLevelItem(0)->text(0), QString("機器名称"));
    QVERIFY(h.ui.messages.empty());  // the start-up search shows nothing
  }

  void startsWithOneLoggerSelectedAndShown() {
    Harness h;
    // Plugged in before Start, the logger is found by the start-up search, so the checks below
    // need no waiting.
    h.Plug(kIdA, 1, "Lab-1");
    h.Start();
    QCOMPARE(h.Listed(), 1);
    QVERIFY(h.view().listCtrl()->IsItemSelected(0));
    QCOMPARE(h.Row(kRowDeviceName), QString("Lab-1"));
    // The serial is the id written as eight hexadecimal digits, and the save folder checked below
    // ends in the same text.
    QCOMPARE(h.Row(kRowSerial), QString("00A50001"));
    QCOMPARE(h.Row(kRowInterval), QString("1 min."));
    QCOMPARE(h.Row(kRowCh1Name), QString("CO2"));
    QCOMPARE(h.Row(kRowCh1Correction), QString("なし"));
    QVERIFY(h.Row(kRowSaveFolder).endsWith("/00A50001"));
    QVERIFY(h.Row(kRowBattery).startsWith("あり"));
  }

  void startsWithTwoLoggersNothingShown() {
    Harness h;
    h.Plug(kIdA, 1, "Lab-1");
    h.Plug(kIdB, 2, "Office-2");
    h.Start();
    // With two loggers the program does not pick one, so the pane stays empty until a click.
    QCOMPARE(h.Names(), QStringList({"Lab-1", "Office-2"}));
    QVERIFY(PaneEmpty(h));
    // Clicking one shows it.
    h.view().listCtrl()->SelectItem(1);
    // SelectItem produces no mouse click, so the test calls the click handler itself to bring the
    // pane and the current index up to date.
    h.view().HandleListClick();
    QCOMPARE(h.Row(kRowDeviceName), QString("Office-2"));
    QCOMPARE(h.view().currentIndex(), 1);
  }

  void pluggingInWhileRunningIsListedWithinAPoll() {
    Harness h;
    h.Start();
    QCOMPARE(h.Listed(), 0);
    // Waiting for the first count of 0 makes sure that a poll has run with no logger, so the plug
    // that follows is a true change from 0 to 1.
    QTRY_COMPARE_WITH_TIMEOUT(CountFileText(), QString("0\n"), kPollWaitMs);
    h.Plug(kIdA, 3, "Lab-1");
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 1, kPollWaitMs);
    QVERIFY(h.view().listCtrl()->IsItemSelected(0));
    QCOMPARE(h.Row(kRowDeviceName), QString("Lab-1"));
    // Read without waiting: by the time the list shows the logger, the file must already hold the
    // new count.
    QCOMPARE(CountFileText(), QString("1\n"));

    // Pulled out: the list empties and the pane clears.
    h.sims.back()->Stop();
    // Stopping the simulator stands for pulling the cable. The object stays in sims, and the next
    // polls have to notice that it is gone.
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 0, kPollWaitMs);
    QVERIFY(PaneEmpty(h));
    QTRY_COMPARE_WITH_TIMEOUT(CountFileText(), QString("0\n"), kPollWaitMs);
  }

  void replugOnAnotherPortKeepsTheEntry() {
    Harness h;
    h.Plug(kIdA, 1, "Lab-1");
    h.Plug(kIdB, 2, "Office-2");
    h.Start();
    QCOMPARE(h.Listed(), 2);
    // A mark only this entry carries: an entry read afresh would lose it.
    h.core().deviceList()[0].ch1SlopeSpare = 1234;

    h.core().SuspendPolling();
    h.sims[0]->Stop();
    h.Plug(kIdA, 7, "Lab-1");  // same logger, other port; the bridge count is unchanged
    h.core().ResumePolling();

    // The arrival makes the poll scan although the count did not change.
    QTRY_VERIFY_WITH_TIMEOUT(h.core().detection().lastBridgeCount() == 2 && h.core().detection().completedPolls() > 0,
                             kPollWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(h.Names(), QStringList({"Lab-1", "Office-2"}), kPollWaitMs);
    QCOMPARE(h.core().deviceList()[0].ch1SlopeSpare, int16_t(1234));

    // A different logger in its place is appended; the missing one leaves.
    h.core().SuspendPolling();
    h.sims.back()->Stop();
    h.Plug(kIdC, 8, "Hall-3");
    h.core().ResumePolling();
    QTRY_COMPARE_WITH_TIMEOUT(h.Names(), QStringList({"Office-2", "Hall-3"}), kPollWaitMs);
  }

  void failedTableReadIsRetriedByTheNextPoll() {
    Harness h;
    // The start-up search's three table reads fail; the next poll's succeed.
    h.Plug(kIdA, 1, "Lab-1", {"kind=status,value=0x15,cmd=0x55,count=3"});
    h.Start();
    // All three attempts of the start-up search hit the injected fault, so the logger is present
    // but not listed.
    QCOMPARE(h.Listed(), 0);
    // No command is given here. The fault is used up after three times, and the polling alone has
    // to bring the logger in.
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 1, kPollWaitMs);
    QCOMPARE(h.Row(kRowDeviceName), QString("Lab-1"));
  }

  void foreignModelIsIgnored() {
    Harness h;
    h.Plug(kIdA, 1, "Lab-1");
    h.Plug(kIdB, 2, "Other", {}, {"--model", "1125"});
    h.Start();
    QCOMPARE(h.Names(), QStringList({"Lab-1"}));
    // Not a failure: the search with messages says nothing.
    QVERIFY(h.Search());
    QCOMPARE(h.Names(), QStringList({"Lab-1"}));
    QVERIFY(h.ui.messages.empty());
  }

  void searchWithoutLoggerSaysSo() {
    Harness h;
    h.Start();
    QVERIFY(h.Search());
    QCOMPARE(h.ui.messages.size(), size_t(1));
    QCOMPARE(h.ui.messages[0].text, res::Text(kTextNoLoggerConnected));
    QCOMPARE(h.ui.messages[0].icon, MessageIcon::Information);
    // The download tab's controls are back and the download-running flag is
    // down again.
    QVERIFY(!h.core().downloadSession().IsRunning());
  }

  // The search runs on the device worker: the active tab's controls stay
  // off until it has ended, and with a second search started meanwhile
  // until that one has ended too.
  void searchKeepsTheTabsControlsOffUntilTheLastSearchHasEnded() {
    Harness h;
    h.Plug(kIdA, 1, "Lab-1");
    auto* page = new NotingPage;
    h.Start(page);
    const int before = h.core().detection().completedSearches();
    QVERIFY(h.frame->router().Execute(res::kCmdSearchDevices));
    QVERIFY(h.core().detection().IsScanning());
    QVERIFY(h.frame->router().Execute(res::kCmdSearchDevices));
    QCOMPARE(page->calls, QList<bool>({false}));
    QVERIFY(h.WaitForSearches(before + 1));
    QCOMPARE(page->calls, QList<bool>({false}));
    QVERIFY(h.WaitForSearches(before + 2));
    QCOMPARE(page->calls, QList<bool>({false, true}));
    QVERIFY(!h.core().detection().IsScanning());
    QCOMPARE(h.Names(), QStringList({"Lab-1"}));
    QVERIFY(h.ui.messages.empty());
  }

  void storedSettingsAreRepaired() {
    // These values go into the store before the window exists, because it reads them while
    // starting. Four are out of range; frameY is valid and must come through unchanged.
    settings::WriteInt("Settings", "AQListViewStyle", 2);
    settings::WriteInt("Settings", "ActiveTab", 5);
    settings::WriteInt("position", "frameX", -32000);
    settings::WriteInt("position", "frameY", 40);
    settings::WriteInt("position", "KokiListHeight", 10);
    Harness h;
    h.Start();
    QCOMPARE(h.view().viewStyle(), 0);
    // The repaired style is also written back: the stored 2 becomes 0, so the next start reads a
    // valid value.
    QCOMPARE(settings::GetInt("Settings", "AQListViewStyle", -1), 0);
    QCOMPARE(h.view().tabFrame()->ActiveTabIndex(), 0);
    // The two coordinates are judged separately: -32000 is replaced by 16, while 40 is kept.
    QCOMPARE(h.frame->pos().x(), 16);
    QCOMPARE(h.frame->pos().y(), 40);
    // A height of 10 is raised to 50, and the list control on screen must have the same height as
    // the stored figure.
    QCOMPARE(h.view().listHeight(), 50);
    QCOMPARE(h.view().listCtrl()->height(), 50);
  }

  void defaultsOfAnEmptyStore() {
    Harness h;
    h.Start();
    // An empty store gives 32, 32, which is not the position used to repair a bad coordinate, 16
    // in the case above.
    QCOMPARE(h.frame->pos(), QPoint(32, 32));
    QCOMPARE(h.view().listHeight(), 165);
    QCOMPARE(h.view().viewStyle(), 0);
    QCOMPARE(h.view().tabFrame()->ActiveTabIndex(), 0);
    QVERIFY(!h.frame->statusBarPanes()->monitorIndicator());
    QVERIFY(!h.frame->statusBarPanes()->mailIndicator());
  }

  void indicatorsFollowTheSettings() {
    // Both switches are stored before Start because the status bar takes its first state from
    // them.
    settings::WriteInt("Settings", "ShowDataConnecting", 1);
    settings::WriteInt("eMail", "UseEmail", 1);
    Harness h;
    h.Start();
    QVERIFY(h.frame->statusBarPanes()->monitorIndicator());
    QVERIFY(h.frame->statusBarPanes()->mailIndicator());
  }

  void viewStyleCommandsAndActiveTabAreStored() {
    {
      // The inner block destroys the first window before the second is built, so the second can
      // know the style and tab just from the store.
      Harness h;
      h.Start();
      // The toggle goes from style 0 to style 3, the report view that is used for the small icons
      // command.
      h.frame->router().Execute(res::kCmdToggleViewStyle);
      QCOMPARE(h.view().viewStyle(), 3);
      h.frame->UpdateCommandStates();
      QVERIFY(h.frame->action(res::kCmdSmallIcons)->isChecked());
      QVERIFY(!h.frame->action(res::kCmdLargeIcons)->isChecked());
      h.frame->router().Execute(res::kCmdShowRecordingTab);
      QCOMPARE(h.view().tabFrame()->ActiveTabIndex(), 1);
      // Closing must succeed before the store is read, so that whatever is saved on closing is
      // covered too.
      QVERIFY(h.frame->close());
    }
    QCOMPARE(settings::GetInt("Settings", "AQListViewStyle", -1), 3);
    QCOMPARE(settings::GetInt("Settings", "ActiveTab", -1), 1);
    Harness again;
    again.Start();
    QCOMPARE(again.view().viewStyle(), 3);
    QCOMPARE(again.view().tabFrame()->ActiveTabIndex(), 1);
  }

  void reorderByDragAndKeys() {
    Harness h;
    h.Plug(kIdA, 1, "Lab-1");
    h.Plug(kIdB, 2, "Office-2");
    h.Plug(kIdC, 3, "Hall-3");
    h.Start();
    QCOMPARE(h.Names(), QStringList({"Lab-1", "Office-2", "Hall-3"}));

    // The first dropped on the third: second, third, first; the pane clears.
    h.view().listCtrl()->SelectItem(1);
    h.view().HandleListClick();
    const QRect third = h.view().listCtrl()->ItemBounds()[2];
    // Lab-1 is taken from index 0 and dropped on Hall-3. The other two move up and it lands behind
    // the target, giving Office-2, Hall-3, Lab-1.
    h.view().HandleEndOfDrag(0, third.center());
    QCOMPARE(h.Names(), QStringList({"Office-2", "Hall-3", "Lab-1"}));
    QVERIFY(PaneEmpty(h));

    // Report view: a drop below the last item moves to the end.
    h.view().SetViewStyle(3);
    const QRect client = h.view().listCtrl()->ClientRect();
    // Two pixels above the lower edge lies below the three rows, so no item is hit, yet the point
    // is still inside the list. Office-2 goes from the front to the end.
    h.view().HandleEndOfDrag(0, QPoint(client.left() + 10, client.bottom() - 2));
    QCOMPARE(h.Names(), QStringList({"Hall-3", "Lab-1", "Office-2"}));
    // A drop outside the list moves nothing.
    h.view().HandleEndOfDrag(0, QPoint(-50, -50));
    QCOMPARE(h.Names(), QStringList({"Hall-3", "Lab-1", "Office-2"}));

    // Keys: after clicking the second, Down shows the third; Right on the
    // last keeps it; Home shows the first.
    QAbstractItemView* list = h.view().listCtrl()->activeView();
    // The keys go to the view that the current style uses, so it is fetched after the change to
    // style 3.
    list->setFocus();
    h.view().listCtrl()->SelectItem(1);
    h.view().HandleListClick();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(h.Row(kRowDeviceName), QString("Office-2"));
    QCOMPARE(h.view().currentIndex(), 2);
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(h.view().currentIndex(), 2);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(h.Row(kRowDeviceName), QString("Hall-3"));
    // Moving by key must carry the selection along: the first item gains it and the last one loses
    // it.
    QVERIFY(h.view().listCtrl()->IsItemSelected(0));
    QVERIFY(!h.view().listCtrl()->IsItemSelected(2));
  }

  void splitterDragStoresTheListHeight() {
    Harness h;
    h.Start();
    MainView& v = h.view();
    const int y = v.listCtrl()->geometry().bottom() + 3;  // on the band
    const QPoint start(v.listCtrl()->geometry().center().x(), y);
    PointerOntoTheBand(v, start);
    QTest::mousePress(&v, Qt::LeftButton, {}, start);
    QTest::mouseMove(&v, QPoint(start.x(), 220));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(start.x(), 220));
    QCOMPARE(v.listHeight(), 210);
    QCOMPARE(settings::GetInt("position", "KokiListHeight", -1), 210);
    QCOMPARE(v.propertyList()->geometry().top(), 210 + 12);
  }

  // The window can be resized: the lists take the new room, the tab frame
  // stays whole inside the view, and the size is the one at the next start;
  // a stored size below what the contents need is grown to it.
  void windowGrowsAndRemembersItsSize() {
    QSize grown;
    {
      Harness h;
      h.Start();
      QVERIFY(h.frame->minimumSize() != h.frame->maximumSize());
      const int listWidth = h.view().listCtrl()->width();
      const int paneHeight = h.view().propertyList()->height();
      const QSize before = h.frame->size();
      // Within the (offscreen) screen from the window's place, which bounds
      // the size at the next start (with room for a title bar).
      const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
      grown = (h.frame->size() + QSize(200, 120)).boundedTo(screen - QSize(h.frame->x(), h.frame->y() + 32));
      QVERIFY(grown.width() > h.frame->width() && grown.height() > h.frame->height());
      h.frame->resize(grown);
      QTRY_COMPARE(h.frame->size(), grown);
      QVERIFY(h.view().listCtrl()->width() > listWidth);
      QVERIFY(h.view().tabFrame()->width() <= h.view().tabFrame()->sizeHint().width());
      // (The frame's border may take the view's last pixel, as it always did.)
      QVERIFY(h.view().tabFrame()->geometry().right() <= h.view().width());
      QVERIFY(h.view().tabFrame()->geometry().bottom() <= h.view().height());
      QCOMPARE(h.view().propertyList()->height(), paneHeight + grown.height() - before.height());
      QVERIFY(h.frame->close());
    }
    QCOMPARE(settings::GetInt("position", "frameWidth", -1), grown.width());
    QCOMPARE(settings::GetInt("position", "frameHeight", -1), grown.height());
    {
      Harness again;
      again.Start();
      QCOMPARE(again.frame->size(), grown);
    }
    settings::WriteInt("position", "frameWidth", 40);
    settings::WriteInt("position", "frameHeight", 30);
    Harness tiny;
    tiny.Start();
    QVERIFY(tiny.frame->width() >= tiny.frame->minimumSizeHint().width());
    QVERIFY(tiny.frame->height() >= tiny.frame->minimumSizeHint().height());
  }

  // While the splitter is dragged the dotted line shows above the lists, where
  // the user sees it, and goes when the drag ends.
  void splitterDragLineShowsAboveTheLists() {
    Harness h;
    h.Start();
    MainView& v = h.view();
    const QRect list = v.listCtrl()->geometry();
    const QPoint start(list.center().x(), list.bottom() + 3);
    PointerOntoTheBand(v, start);
    QTest::mousePress(&v, Qt::LeftButton, {}, start);
    for (const int y : {list.top() + 40, v.propertyList()->geometry().top() + 30}) {
      QTest::mouseMove(&v, QPoint(start.x(), y));
      const QImage shown = v.grab().toImage();
      int dark = 0, light = 0;
      for (int x = list.left(); x <= list.right(); ++x) {
        const int grey = qGray(shown.pixel(x, y));
        if (grey < 64) ++dark;
        if (grey > 192) ++light;
      }
      QVERIFY2(dark >= list.width() / 3, qPrintable(QString("y %1: %2 dark pixels").arg(y).arg(dark)));
      QVERIFY(light >= list.width() / 3);
    }
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(start.x(), 220));
    QVERIFY(!v.splitterDragLine()->isVisible());
    QCOMPARE(v.listHeight(), 210);
  }

  // Each toolbar icon reads on a light and on a dark toolbar, at scale 1 and
  // 2: a good part of what it covers stands out from the toolbar by a fifth of
  // the grey scale.
  void toolbarIconsReadOnLightAndDarkToolbars() {
    const QColor toolbars[] = {QColor(0xF0, 0xF0, 0xF0), QColor(0x23, 0x26, 0x29)};
    for (const int id : commands::ToolbarButtons()) {
      if (id == 0) continue;
      const QIcon icon = ToolbarIcon(id);
      for (const qreal ratio : {1.0, 2.0}) {
        QImage drawn = icon.pixmap(QSize(32, 32), ratio).toImage();
        QCOMPARE(drawn.width(), int(32 * ratio));
        drawn.setDevicePixelRatio(1);  // composed pixel for pixel below
        for (const QColor& toolbar : toolbars) {
          QImage shown(drawn.size(), QImage::Format_RGB32);
          shown.fill(toolbar);
          QPainter(&shown).drawImage(0, 0, drawn);
          int covered = 0, standing = 0;
          for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
              if (qAlpha(drawn.pixel(x, y)) <= 128) continue;
              ++covered;
              standing += std::abs(qGray(shown.pixel(x, y)) - qGray(toolbar.rgb())) > 50;
            }
          }
          QVERIFY(covered > 0);
          const double share = double(standing) / covered;
          QVERIFY2(share >= 0.25, qPrintable(QString("icon %1 at %2 on %3: %4").arg(id).arg(ratio).arg(toolbar.name()).arg(share)));
        }
      }
    }
  }

  // The monitor background's default is the desktop's button face, read
  // when the value is read.
  void monitorBackgroundFollowsTheDesktop() {
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the cases that follow.
    const QPalette before = QApplication::palette();
    Application::UseDesktopButtonFace();
    QPalette dark = before;
    dark.setColor(QPalette::Button, QColor(0x20, 0x28, 0x30));
    QApplication::setPalette(dark);
    // Red 0x20, green 0x28 and blue 0x30 become 0x302820, with blue in the highest of the three
    // bytes.
    QCOMPARE(MonitorPrefs(0x00A50001).backColour(), MonitorPrefs::Colour(0x302820));  // red in the low byte
    QPalette light = before;
    light.setColor(QPalette::Button, QColor(0xEC, 0xE9, 0xD8));
    QApplication::setPalette(light);
    // The palette changed but the source was not installed again, so the new colour shows that
    // nothing was remembered from the first read.
    QCOMPARE(MonitorPrefs(0x00A50001).backColour(), MonitorPrefs::Colour(0xD8E9EC));
    // A stored colour takes precedence over the desktop's. It is kept under a section named after
    // the logger's serial, so other loggers are not affected.
    MonitorPrefs(0x00A50001).setBackColour(0x112233);
    QCOMPARE(MonitorPrefs(0x00A50001).backColour(), MonitorPrefs::Colour(0x112233));
    QCOMPARE(settings::GetInt("CurrentMonitor00A50001", "chBackColor", -1), 0x112233);
    QApplication::setPalette(before);
    // The source is shared by all MonitorPrefs objects and is removed so that later cases start
    // without it.
    MonitorPrefs::SetButtonFaceSource(nullptr);
  }

  void closeRules() {
    Harness h;
    h.Start();
    DownloadSession& download = h.core().downloadSession();
    download.SetHeld(true);
    h.frame->UpdateCommandStates();
    QVERIFY(!h.frame->action(res::kCmdExit)->isEnabled());
    QVERIFY(!h.frame->close());
    QCOMPARE(h.ui.messages.size(), size_t(1));
    QCOMPARE(h.ui.messages[0].text, QString("データ吸い上げ中のため、終了できません。"));
    QCOMPARE(h.ui.messages[0].icon, MessageIcon::Information);

    download.SetHeld(false);
    // A full search is under way until its outcome is in the list.
    h.core().SearchDevices(false);
    QVERIFY(h.core().detection().IsScanning());
    QVERIFY(!h.frame->close());
    QCOMPARE(h.ui.messages.size(), size_t(1));  // refused without a word
    QVERIFY(h.WaitForSearches(2));

    h.frame->UpdateCommandStates();
    QVERIFY(h.frame->action(res::kCmdExit)->isEnabled());
    QVERIFY(h.frame->close());
    QCOMPARE(settings::GetInt("position", "frameX", -1), h.frame->frameGeometry().x());
  }

  void menusAndToolbarAreTheSystemsOwn() {
    Harness h;
    h.Start();
    QStringList menus;
    for (QAction* top : h.frame->menuBar()->actions()) {
      QStringList items;
      for (QAction* item : top->menu()->actions()) items << (item->isSeparator() ? "-" : item->text());
      menus << top->text() + ": " + items.join(" | ");
    }
    const QStringList expected = {
        "ファイル(&F): グラフを開く(&T) | - | ファイル名とフォルダの設定(&F)... | - | 終了(&X)",
        "表示(&V): 大きいアイコン(&L) | 小さいアイコン(&S)",
        "通信(&C): 記録データ吸い上げ タブ(&G) | 記録スタート タブ(&R) | - | 現在値モニタ(&M)... | - | AQ-50の検索(&F)",
        "設定(&S): 機器名の設定(&N)... | 液晶表示設定(&L)... | 気圧補正(&P)... | オートキャリブレーション設定(&C)... | - | "
        "アジャストメント(&A)... | - | アプリケーション設定(&S)...",
        "ヘルプ(&H): トピックの検索(&H) | - | 機器を認識しないときは(&U) | ユーザ登録・サポート(&S) | - | "
        "次回の吸い上げの通信を記録(&R) | - | バージョン情報(&A)...",
    };
    QCOMPARE(menus, expected);

    std::unique_ptr<QMenu> context(h.frame->BuildDeviceListMenu());
    QStringList items;
    for (QAction* item : context->actions()) items << (item->isSeparator() ? "-" : item->text());
    QCOMPARE(items.join(" | "), QString("記録データ吸い上げ | 現在値モニタ... | - | 機器名の設定(&N)... | 液晶表示設定... | "
                                        "アジャストメント... | - | グラフを開く"));

    auto* bar = h.frame->findChild<QToolBar*>("toolbar");
    QVERIFY(bar != nullptr);
    QStringList buttons;
    for (QAction* a : bar->actions()) buttons << (a->isSeparator() ? "-" : a->property("aq50CommandId").toString());
    QCOMPARE(buttons.join(","), QString("32771,32781,-,32790,-,32777,32776,-,32780,-,57669"));
  }

  void unwiredCommandsStayGreyedAndRulesApply() {
    Harness h;
    h.Start();
    h.frame->UpdateCommandStates();
    // Dialogs that come later are shown but greyed.
    QVERIFY(!h.frame->action(res::kCmdAdjustment)->isEnabled());
    // Execute returns false for a command without a handler, so a shortcut or a direct call is
    // stopped like the greyed menu item.
    QVERIFY(!h.frame->router().Execute(res::kCmdAdjustment));
    // Wiring one is a single registration.
    int runs = 0;
    h.frame->router().Register(res::kCmdAdjustment, [&runs] { ++runs; });
    QVERIFY(h.frame->router().Execute(res::kCmdAdjustment));
    QCOMPARE(runs, 1);
    // Download needs a selected (or lone) logger: none listed here.
    h.frame->router().Register(res::kCmdDownloadSelected, [&runs] { ++runs; });
    // A handler is registered this time, yet the command is refused: the selection rule is checked
    // in addition to the wiring.
    QVERIFY(!h.frame->router().Execute(res::kCmdDownloadSelected));
  }

  // Menus and toolbar follow what they depend on at the moment it changes,
  // with nothing asking them again: a command wired later, a download that
  // holds the window and lets it go.
  void commandStatesFollowTheirStateUnasked() {
    Harness h;
    h.Start();
    QAction* exit = h.frame->action(res::kCmdExit);
    QAction* names = h.frame->action(res::kCmdDeviceNames);
    QAction* namesButton = nullptr;
    for (QAction* a : h.frame->findChild<QToolBar*>("toolbar")->actions()) {
      if (a->property("aq50CommandId").toInt() == res::kCmdDeviceNames) namesButton = a;
    }
    QVERIFY(namesButton != nullptr);
    QVERIFY(exit->isEnabled());
    QVERIFY(!names->isEnabled());
    QVERIFY(!namesButton->isEnabled());

    h.frame->router().Register(res::kCmdDeviceNames, [] {});
    QVERIFY(names->isEnabled());
    QVERIFY(namesButton->isEnabled());

    DownloadSession& download = h.core().downloadSession();
    download.SetHeld(true);
    QVERIFY(!exit->isEnabled());
    QVERIFY(!names->isEnabled());
    QVERIFY(!namesButton->isEnabled());
    download.SetHeld(false);
    QVERIFY(exit->isEnabled());
    QVERIFY(names->isEnabled());
    QVERIFY(namesButton->isEnabled());
  }

  void selectionRules_data() {
    // The rule travels as an int, which Qt Test can store in a column without further
    // registration, and is cast back in the test.
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("count");
    // The answer matters just in the rows where a question is asked; elsewhere it is queued and
    // stays unused.
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QString>("message");
    using R = commands::SelectionRule;
    QTest::newRow("monitor none") << int(R::MonitorAtLeastOne) << 0 << true << false << "モニタする機器を選択してください。";
    QTest::newRow("monitor three") << int(R::MonitorAtLeastOne) << 3 << true << true << "";
    QTest::newRow("names none") << int(R::SetAtLeastOneConfirm) << 0 << true << false << "設定する機器を選択してください。";
    // A No and a Yes see the same question and differ in the result alone.
    QTest::newRow("names three, no") << int(R::SetAtLeastOneConfirm) << 3 << false << false
                                     << res::Text(kTextManySelected);
    QTest::newRow("names three, yes") << int(R::SetAtLeastOneConfirm) << 3 << true << true << res::Text(kTextManySelected);
    QTest::newRow("names one") << int(R::SetAtLeastOneConfirm) << 1 << true << true << "";
    // The digit in this text is half-width and the one in the adjustment text below is full-width,
    // so the two messages are not interchangeable.
    QTest::newRow("pressure two") << int(R::SetExactlyOne) << 2 << true << false << "設定する機器を1台のみ選択してください。";
    QTest::newRow("adjust two") << int(R::AdjustExactlyOne) << 2 << true << false << "調整する機器を１台のみ選択してください。";
    QTest::newRow("adjust one") << int(R::AdjustExactlyOne) << 1 << true << true << "";
  }

  void selectionRules() {
    QFETCH(int, rule);
    QFETCH(int, count);
    QFETCH(bool, answerYes);
    QFETCH(bool, goesOn);
    QFETCH(QString, message);
    ScriptedUserInterface ui;
    // The answer must be queued before CheckSelection runs, since the scripted interface gives it
    // while the call is in progress.
    ui.answers.push_back(answerYes ? MessageAnswer::Yes : MessageAnswer::No);
    QCOMPARE(commands::CheckSelection(commands::SelectionRule(rule), count, ui), goesOn);
    // No message at all is compared as an empty string, which stands for silence in the rows
    // above.
    QCOMPARE(ui.messages.empty() ? QString() : ui.messages[0].text, message);
  }

  void autoSelectTakesTheLoneLogger() {
    Harness h;
    h.Plug(kIdA, 1, "Lab-1");
    h.Start();
    h.view().listCtrl()->activeView()->clearSelection();
    h.view().ClearDeviceProperties();
    const Selection selection = h.core().QuerySelection(true);
    QCOMPARE(selection.count, 1);
    QCOMPARE(selection.firstIndex, 0);
    // The posted redraw shows it in the pane.
    QTRY_COMPARE_WITH_TIMEOUT(h.Row(kRowDeviceName), QString("Lab-1"), 5000);
  }

  void helpTopics() {
    QList<QUrl> opened;
    // The opener replaces the real one, so no browser starts; returning true reports success,
    // which is why no message may appear.
    SetHelpOpener([&opened](const QUrl& page) {
      opened << page;
      return true;
    });
    Harness h;
    h.Start();
    h.frame->router().Execute(res::kCmdHelp);
    h.frame->HelpForDialog(res::kDlgAdjustment);
    h.frame->HelpForCommand(res::kCmdSearchDevices);
    // Put back before the checks, because a failed check leaves the function and the lambda refers
    // to a local list.
    SetHelpOpener({});
    QCOMPARE(opened.size(), 3);
    // Three ways lead to help, a general command, a dialog and a single command, and each must end
    // at a topic of its own.
    QCOMPARE(opened[0].fragment(), QString("topic-2631690"));
    QCOMPARE(opened[1].fragment(), QString("topic-51230"));
    QCOMPARE(opened[2].fragment(), QString("topic-20520"));
    QVERIFY(h.ui.messages.empty());
  }

  void aboutBox() {
    AboutDialog about;
    QCOMPARE(about.windowTitle(), QString("バージョン情報"));
    // The label is found by its object name, so the layout of the box can change without touching
    // this test.
    auto* line = about.findChild<QLabel*>("versionLine");
    QVERIFY(line != nullptr);
    QCOMPARE(line->text(), QString("Tavlo for Windows Version 1.03"));
  }

  void temperatureUnitShowsTheNoteOnTheNextRefresh() {
    Harness h;
    h.Plug(kIdA, 1, "Lab-1");
    h.Start();
    h.core().deviceList()[0].ch2Slope = 1020;
    h.core().deviceList()[0].ch2Intercept = -15;
    h.view().ShowDeviceProperties(0);
    const QString celsius = h.Row(kRowCh2Correction);
    SetTemperatureUnit(1);
    h.view().ShowDeviceProperties(0);
    const QString fahrenheit = h.Row(kRowCh2Correction);
    QVERIFY(celsius.startsWith("有り"));
    QVERIFY(fahrenheit.startsWith(celsius));
    QVERIFY(fahrenheit.size() > celsius.size());
  }

  void secondStartEndsSilently() {
    // Both programs get the same empty port folder, so they run without loggers and without
    // reaching real ports.
    QTemporaryDir ports;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AQ50_PORT_DIR", ports.path());
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(AQ50_MAIN_PROGRAM, {});
    QVERIFY(first.waitForStarted(10000));
    // A started process is not enough: the second program recognises the first by its window, so
    // the test waits until that exists.
    QTRY_VERIFY_WITH_TIMEOUT(platform::WindowExists(MainWindow::WindowClass()), 20000);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(AQ50_MAIN_PROGRAM, {});
    // The second program has to end by itself; a message box waiting for a click would run into
    // the time limit.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The first is untouched and still answers the launcher.
    QCOMPARE(first.state(), QProcess::Running);
    // Delivery of the message shows that the first window still responds after the second start.
    QVERIFY(platform::SendToWindow(MainWindow::WindowClass(), platform::kActivateMessage, {}));
    first.terminate();
    QVERIFY(first.waitForFinished(10000));
  }

  // A settings store that is a pipe would hold up the start at its first
  // read: the window opens on the defaults, the program says which file it
  // left alone, and the pipe stays.
  void aSettingsStoreThatIsAPipeHoldsUpNoStart() {
    QTemporaryDir ports, home;
    const QString company = home.path() + QStringLiteral("/config/KORVELL CORPORATION");
    QVERIFY(QDir().mkpath(company));
    const QString store = company + QStringLiteral("/Tavlo for Windows.conf");
    QCOMPARE(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AQ50_PORT_DIR", ports.path());
    env.insert("XDG_CONFIG_HOME", home.path() + QStringLiteral("/config"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(AQ50_MAIN_PROGRAM, {});
    QVERIFY(program.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(platform::WindowExists(MainWindow::WindowClass()), 20000);
    program.terminate();
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains(store + QStringLiteral(" is not a regular file")));
    QVERIFY(QFileInfo(store).exists() && !QFileInfo(store).isFile());
  }

  // SIGTERM (log-out, a service manager) and SIGINT (Ctrl+C) end the program
  // as its exit command does: status 0, the window's position stored, the
  // instance lock released for the next start.
  void terminationSignalsEndCleanly() {
    for (const int signo : {SIGTERM, SIGINT}) {
      const QString name = signo == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT");
      QSettings(settings::kCompany, settings::kApplication).clear();
      QTemporaryDir ports;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("QT_QPA_PLATFORM", "offscreen");
      env.insert("AQ50_PORT_DIR", ports.path());
      QProcess program;
      program.setProcessEnvironment(env);
      program.start(AQ50_MAIN_PROGRAM, {});
      QVERIFY(program.waitForStarted(10000));
      QTRY_VERIFY_WITH_TIMEOUT(platform::WindowExists(MainWindow::WindowClass()), 20000);
      QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signo), 0);
      QVERIFY2(program.waitForFinished(20000), qPrintable(name));
      QCOMPARE(program.exitStatus(), QProcess::NormalExit);
      QCOMPARE(program.exitCode(), 0);
      QVERIFY2(settings::GetInt("position", "frameX", -1) != -1, qPrintable(name + ": the position is stored"));
      platform::SingleInstanceLock lock;
      QVERIFY2(lock.TryLock(Application::InstanceLockName()), qPrintable(name + ": the lock is free"));
      lock.Unlock();
    }
  }
};

int main(int argc, char** argv) {
  // The private home is made before the application object, so the settings cleared in init are
  // not the user's own. It lives until main returns.
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
