// The recording start tab in the main window against virtual loggers: its
// first state, the enables that follow the choices, the clock and planned
// end, the buttons with their guard and busy state, the confirmation, the
// limit button's dialogs, Shift + right press, and the context menu's region.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "app_prefs.h"
#include "device_list_widget.h"
#include "ids.h"
#include "qt_test_env.h"
#include "recording_form.h"
#include "recording_commands.h"
#include "recording_dialogs.h"
#include "recording_tab.h"
#include "settings_store.h"
#include "string_table.h"
#include "text_ids.h"
#include "window_harness.h"

using namespace aq50;
using namespace aq50::ui;
using namespace aq50::ui::test_support;

namespace {

struct Tab {
  Harness h;
  RecordingTab* page = nullptr;
  int confirmations = 0;

  // scriptedConfirm: the confirmation is answered "はい" without a dialog.
  void Start(bool scriptedConfirm = true) {
    page = new RecordingTab;
    h.ownCore = std::make_unique<AppCore>(h.ui);
    h.frame = std::make_unique<MainWindow>(*h.ownCore, nullptr, page);
    h.frame->StartUp();
    h.WaitForSearches(1);
    h.frame->show();
    WireRecording(*h.frame, *page);
    if (!scriptedConfirm) return;
    page->SetConfirmDialog([this]() -> std::optional<bool> {
      ++confirmations;
      return false;
    });
  }
};

// Gathers the message texts in the order they were shown and drops the icons. Comparing the whole
// list also catches a message too many.
QStringList Texts(const ScriptedUserInterface& ui) {
  QStringList texts;
  for (const auto& m : ui.messages) texts << m.text;
  return texts;
}

// Turns the simulator's log reply into short command codes. The first word of the reply is read
// and dropped, and each later word is cut to five characters, so "3D:00" stays whole and anything
// behind it is ignored. With no word after the first the list is empty.
QStringList Commands(test::SimLogger& sim) {
  std::istringstream in(sim.Control("log"));
  std::string word;
  in >> word;
  QStringList out;
  while (in >> word) out << QString::fromStdString(word.substr(0, 5));
  return out;
}

}  // namespace

class RecordingTabTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function, so a confirmation setting changed by one case
  // does not reach the next.
  void init() { QSettings(settings::kCompany, settings::kApplication).clear(); }

  void firstStateAndEnablesFollowTheChoices() {
    Tab t;
    t.Start();
    RecordingTab* p = t.page;
    QCOMPARE(p->interval()->count(), 15);
    // The leading space belongs to the item text, here and in the other interval checks.
    QCOMPARE(p->interval()->itemText(0), QString(" 1sec."));
    QCOMPARE(p->interval()->currentText(), QString(" 1min."));
    QVERIFY(p->immediateStart()->isChecked());
    QVERIFY(!p->reservedDate()->isEnabled() && !p->reservedTime()->isEnabled());
    QVERIFY(p->endless()->isChecked());
    QVERIFY(!p->powerSavingOn()->isEnabled());
    QVERIFY(!p->nameEdit(0)->isEnabled());
    // The proposed start falls on a full ten minutes: 10:20:00 passes, 10:25:00 and 10:20:30 do
    // not.
    QCOMPARE(p->reservedTime()->time().second(), 0);
    QCOMPARE(p->reservedTime()->time().minute() % 10, 0);
    QCOMPARE(p->plannedEndDate()->text(), QString("Endless"));
    QVERIFY(p->plannedEndTime()->text().isEmpty());
    QVERIFY(!p->clockDate()->text().isEmpty());

    p->reservedStart()->setChecked(true);
    QVERIFY(p->reservedDate()->isEnabled() && p->reservedTime()->isEnabled());
    // A recording that ends by itself unlocks power saving and replaces the word "Endless" by an
    // end.
    p->oneTime()->setChecked(true);
    QVERIFY(p->powerSavingOn()->isEnabled());
    QVERIFY(p->plannedEndDate()->text() != "Endless");
    // Index -1 leaves the combo box without a choice, so there is no interval to work out an end
    // from.
    p->interval()->setCurrentIndex(-1);
    QVERIFY2(p->plannedEndDate()->text().isEmpty(), "no interval: no planned end");
    p->setNames()->setChecked(true);
    for (int k = 0; k < 4; ++k) QVERIFY(p->nameEdit(k)->isEnabled());
  }

  // The clock ticks only while the page is in view, and shows the time the
  // moment it comes back, before its first tick.
  void clockRunsOnlyWhileThePageIsShownAndIsCurrentOnReturn() {
    Tab t;
    t.Start();
    RecordingTab* p = t.page;
    TabFrame* frame = t.h.view().tabFrame();
    // Index 1 is the recording page and index 0 the download page.
    frame->ActivateTab(1);
    QTRY_VERIFY(p->isVisible());
    QVERIFY(p->IsClockRunning());

    frame->ActivateTab(0);
    QVERIFY(!p->isVisible());
    QVERIFY2(!p->IsClockRunning(), "behind the download tab the clock sleeps");
    // Let the shown time go stale: wait until the clock would read otherwise.
    const QString stale = p->clockDate()->text() + " " + p->clockTime()->text();
    // Formats the present time with the same function the page's clock is compared against, so
    // both sides can be matched text for text.
    const auto nowText = [] {
      const recording::DateTimeTexts texts = recording::ClockTexts(QDateTime::currentSecsSinceEpoch());
      return texts.date + " " + texts.time;
    };
    // The wait keeps the event loop turning, so a clock timer still running behind the other tab
    // would fire and change the labels. The next check needs them to hold the old text.
    QTRY_VERIFY_WITH_TIMEOUT(nowText() != stale, 5000);
    QCOMPARE(p->clockDate()->text() + " " + p->clockTime()->text(), stale);

    // The time is read on both sides of the tab change because a second may turn in between. With
    // 12:00:01 before and 12:00:02 after, either one is a correct display. The test waits for
    // nothing here, so the text must come from the return itself.
    const QString before = nowText();
    frame->ActivateTab(1);
    const QString shown = p->clockDate()->text() + " " + p->clockTime()->text();
    const QString after = nowText();
    QVERIFY2(shown == before || shown == after, qPrintable(shown + " is not the time of the return: " + before));
    QVERIFY(p->IsClockRunning());

    // The window hidden as a whole (closed to the tray, minimised) stops it too.
    t.h.frame->hide();
    // The tab is still the active one, so this shows that the clock depends on real visibility and
    // not on the tab index alone.
    QVERIFY(!p->IsClockRunning());
    t.h.frame->show();
    QVERIFY(p->IsClockRunning());
  }

  void startButtonStartsTheLoggerAndLeavesTheBusyState() {
    Tab t;
    test::SimLogger& sim = t.h.Plug(kIdA, 1, "Lab-1");
    t.Start();
    QTRY_COMPARE_WITH_TIMEOUT(t.h.Listed(), 1, kPollWaitMs);
    sim.ControlOk("log clear");
    t.page->oneTime()->setChecked(true);
    t.page->setNames()->setChecked(true);
    t.page->nameEdit(0)->setText("Room");
    t.page->nameEdit(1)->setText("CO2");
    t.page->nameEdit(2)->setText("Temp");
    t.page->nameEdit(3)->setText("Hum");
    t.page->startButton()->click();
    QCOMPARE(t.confirmations, 1);
    // The click has returned; the start runs in the device queue meanwhile,
    // with the page busy and the poll off until it is over.
    QVERIFY(!t.page->startButton()->isEnabled());
    QVERIFY(!t.h.view().tabFrame()->isEnabled());
    QVERIFY(!t.h.core().detection().IsPollingEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(Texts(t.h.ui), QStringList({res::Text(kTextRecordingStarted)}), kPollWaitMs);
    QCOMPARE(Commands(sim), QStringList({"3D:00", "50:00", "60:01", "60:00", "21:00", "20:00"}));
    QVERIFY(t.page->startButton()->isEnabled());
    QVERIFY(t.h.view().tabFrame()->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(t.h.core().detection().IsPollingEnabled());
  }

  void buttonsDoNothingWhileADownloadRunsButTheMenuCommandsStillRun() {
    Tab t;
    test::SimLogger& sim = t.h.Plug(kIdA, 1, "Lab-1");
    t.Start();
    QTRY_COMPARE_WITH_TIMEOUT(t.h.Listed(), 1, kPollWaitMs);
    sim.ControlOk("log clear");
    t.h.core().downloadSession().SetHeld(true);
    t.page->stopButton()->click();
    QVERIFY2(t.h.ui.messages.empty(), "the guard: nothing asked, nothing sent");
    t.h.core().downloadSession().SetHeld(false);
    t.h.ui.answers = {MessageAnswer::Yes};
    QVERIFY(t.h.frame->router().Execute(res::kCmdStopRecording));
    const QStringList stopped({res::Text(kTextStopQuestion), res::Text(kTextRecordingStopped)});
    QTRY_COMPARE_WITH_TIMEOUT(Texts(t.h.ui), stopped, kPollWaitMs);
    QCOMPARE(Commands(sim), QStringList({"32:00"}));
  }

  // The context menu's start runs under the buttons' guard: a poll that
  // fires while the confirmation is open, after the logger was unplugged,
  // leaves the list alone, and the start reports the logger's failure
  // instead of a success for nobody.
  void contextMenuStartKeepsThePollOffWhileTheConfirmationIsOpen() {
    Tab t;
    t.h.Plug(kIdA, 1, "Lab-1");
    t.Start(false);
    QTRY_COMPARE_WITH_TIMEOUT(t.h.Listed(), 1, kPollWaitMs);
    bool polled = true;
    t.page->SetConfirmDialog([&]() -> std::optional<bool> {
      t.h.sims.clear();  // unplugged while the question is open
      polled = t.h.core().detection().PollTick();
      return false;
    });
    QVERIFY(t.h.frame->router().Execute(res::kCmdStartRecording));
    QVERIFY2(!polled, "no poll while the confirmation is open");
    QVERIFY2(!t.h.core().detection().PollTick(), "nor while the start runs");
    QTRY_VERIFY_WITH_TIMEOUT(t.page->startButton()->isEnabled(), kPollWaitMs);
    const QStringList texts = Texts(t.h.ui);
    QVERIFY2(!texts.contains(res::Text(kTextRecordingStarted)), qPrintable(texts.join('|')));
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains("00A50001"), qPrintable(texts[0]));  // the error report names the logger
    QVERIFY(t.h.core().detection().IsPollingEnabled());
  }

  void receiveShowsTheLoggersSetting() {
    Tab t;
    test::SimLogger& sim = t.h.Plug(kIdA, 1, "Lab-1");
    sim.ControlOk("set table 0 2C01");
    sim.ControlOk("set table 10 0180");
    t.Start();
    QTRY_COMPARE_WITH_TIMEOUT(t.h.Listed(), 1, kPollWaitMs);
    t.page->receiveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(Texts(t.h.ui), QStringList({res::Text(kTextSettingsReceived)}), kPollWaitMs);
    QCOMPARE(t.page->interval()->currentText(), QString(" 5min."));
    QVERIFY(t.page->reservedStart()->isChecked());
    QVERIFY(t.page->reservedDate()->isEnabled());
    QVERIFY(t.page->oneTime()->isChecked());
    QCOMPARE(t.page->nameEdit(0)->text(), QString("Lab-1"));
  }

  void limitButtonRunsTheDisclaimerThenTheDialog() {
    Tab t;
    t.Start();
    int limitDialogs = 0;
    // The first round answers the disclaimer with a refusal; the limit dialog set next is there to
    // count calls that must not come.
    t.page->SetDisclaimerDialog([] { return false; });
    t.page->SetLimitsDialog([&](const recording::LimitForm&) -> std::optional<recording::LimitForm> {
      ++limitDialogs;
      return std::nullopt;
    });
    t.page->limitsButton()->click();
    QCOMPARE(limitDialogs, 0);  // cancelling the disclaimer never opens the limit dialog

    t.page->SetDisclaimerDialog([] { return true; });
    t.page->SetLimitsDialog([&](const recording::LimitForm& form) -> std::optional<recording::LimitForm> {
      ++limitDialogs;
      // The form arrives as const, so a copy is edited and handed back; an empty optional would
      // mean that the dialog was cancelled.
      recording::LimitForm edited = form;
      edited.active = true;
      edited.channels[0] = {"1000", "400", "5", true, true};
      return edited;
    });
    t.page->limitsButton()->click();
    QCOMPARE(limitDialogs, 1);
    QVERIFY(t.page->limits().active);
    QCOMPARE(t.page->limits().channels[0].upper, uint16_t{1000});
    // Channel 1 was left alone and keeps the code for "not set", 0xEEEE, which the dialog test
    // below meets as decimal 61166.
    QCOMPARE(t.page->limits().channels[1].upper, uint16_t{0xEEEE});
  }

  void limitDialogRefusesAndFocusesThenFillsTheNotSetCodes() {
    // The dialog is tested without a window. Mode 1 has to be set before the form is filled and is
    // what the °F label below reflects.
    AppPrefs::setAppOndoMode(1);
    ScriptedUserInterface ui;
    recording::LimitForm form = recording::FillLimitForm(recording::LimitSettings{}, AppPrefs::appOndoMode());
    LimitDialog dialog(form, ui);
    dialog.show();
    QCOMPARE(dialog.unitLabel()->text(), QString("(ﾟF)"));
    QVERIFY(!dialog.upperEdit(0)->isEnabled());
    QVERIFY(!dialog.judgementEdit(0)->isEnabled());
    dialog.upperBox(0)->setChecked(true);
    QVERIFY(dialog.upperEdit(0)->isEnabled());
    QVERIFY(dialog.judgementEdit(0)->isEnabled());
    QCOMPARE(dialog.judgementEdit(0)->maxLength(), 3);
    dialog.lowerBox(0)->setChecked(true);
    // The two texts differ but give the same code, so this pair checks that the lower limit must
    // lie truly below the upper one.
    dialog.upperEdit(0)->setText("1000.9");
    dialog.lowerEdit(0)->setText("1000.2");
    dialog.activeBox()->setChecked(true);
    // A refused accept leaves the dialog open, which is why visibility is the test for it.
    dialog.accept();
    QVERIFY2(dialog.isVisible(), "equal codes refused");
    QCOMPARE(Texts(ui), QStringList({res::Text(kTextLowerAboveUpper)}));
    QCOMPARE(dialog.upperEdit(0)->selectedText(), QString("1000.9"));  // the upper box is focused and selected
    dialog.lowerEdit(0)->setText("400");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Accepting fills the channel that was never ticked with 61166, which is 0xEEEE, while the 400
    // typed for channel 0 stays.
    QCOMPARE(dialog.upperEdit(1)->text(), QString("61166"));
    QCOMPARE(dialog.lowerEdit(0)->text(), QString("400"));
  }

  // With the form taller than the screen (a doubled font here, a scale
  // factor of 2 on a small screen for a user), the dialog keeps to the
  // screen's free area: its buttons stay on the screen and the channels scroll.
  void limitDialogKeepsItsButtonsOnASmallScreen() {
    ScriptedUserInterface ui;
    const QFont original = QApplication::font();
    const int freeHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    const int formHeight = LimitDialog(recording::FillLimitForm(recording::LimitSettings{}, 0), ui).sizeHint().height();
    QFont big = original;
    big.setPointSizeF(original.pointSizeF() * (1.5 * freeHeight / formHeight + 0.5));
    QApplication::setFont(big);
    {
      LimitDialog dialog(recording::FillLimitForm(recording::LimitSettings{}, 0), ui);
      QVERIFY2(dialog.sizeHint().height() > dialog.screen()->availableGeometry().height(), "the form outgrows the screen");
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      const QRect free = dialog.screen()->availableGeometry();
      // Heights only: the doubled font makes the dialog wider than this screen,
      // which a scale factor does not on a real one.
      const auto within = [&free](int top, int height) { return top >= free.top() && top + height <= free.bottom() + 1; };
      QVERIFY2(within(dialog.geometry().top(), dialog.geometry().height()), "the dialog lies within the screen's free area");
      for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        QVERIFY2(within(button->mapToGlobal(QPoint(0, 0)).y(), button->height()), qPrintable(button->text()));
      }
      auto* scroller = dialog.findChild<QScrollArea*>();
      QVERIFY(scroller != nullptr);
      QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
    }
    QApplication::setFont(original);
  }

  void realConfirmationDialogStoresDoNotShowAgain() {
    Tab t;
    test::SimLogger& sim = t.h.Plug(kIdA, 1, "Lab-1");
    t.Start(false);
    QTRY_COMPARE_WITH_TIMEOUT(t.h.Listed(), 1, kPollWaitMs);
    sim.ControlOk("log clear");
    int shown = 0;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<ConfirmRecStartDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      ++shown;
      if (shown == 1) {
        dialog->reject();
        return;
      }
      dialog->doNotShowBox()->setChecked(true);
      dialog->yesButton()->click();
    });
    answer.start(20);
    t.page->startButton()->click();
    QCOMPARE(shown, 1);
    QVERIFY(t.h.ui.messages.empty());
    QCOMPARE(AppPrefs::confirmRecStart(), 0);
    QCOMPARE(Commands(sim), QStringList());

    t.page->startButton()->click();
    QCOMPARE(shown, 2);
    QCOMPARE(AppPrefs::confirmRecStart(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(Texts(t.h.ui), QStringList({res::Text(kTextRecordingStarted)}), kPollWaitMs);
    QCOMPARE(Commands(sim), QStringList({"3D:00", "21:00", "20:00"}));
    QTRY_VERIFY_WITH_TIMEOUT(t.page->startButton()->isEnabled(), kPollWaitMs);

    t.page->startButton()->click();
    QCOMPARE(shown, 2);  // switched off: not shown again
    QTRY_COMPARE_WITH_TIMEOUT(Texts(t.h.ui).size(), 2, kPollWaitMs);
  }

  void shiftRightPressAsksForTheConfirmationAgain() {
    Tab t;
    t.Start();
    AppPrefs::setConfirmRecStart(1);
    // The press lands on a label inside the page and must still take effect, so the gesture is not
    // limited to the bare background.
    QTest::mousePress(t.page->clockDate(), Qt::RightButton, Qt::ShiftModifier);
    QCOMPARE(AppPrefs::confirmRecStart(), 0);
    AppPrefs::setConfirmRecStart(1);
    QTest::mousePress(t.page, Qt::RightButton, Qt::NoModifier);
    QCOMPARE(AppPrefs::confirmRecStart(), 1);  // without Shift nothing changes
  }

  void contextMenuOnlyOverItsRegion() {
    Tab t;
    t.Start();
    int menus = 0;
    QTimer closer;
    // An open menu runs its own event loop, so a timer checks its items, counts it and closes it;
    // without the close the test would hang in the send below.
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        ++menus;
        QStringList items;
        for (QAction* a : menu->actions()) items << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(items, QStringList({"記録開始", "記録停止", "設定値受信", "-", "グラフを開く"}));
        menu->close();
      }
    });
    closer.start(20);
    const QPoint inside = t.page->namesGroup()->geometry().center();
    QContextMenuEvent over(QContextMenuEvent::Mouse, inside, t.page->mapToGlobal(inside));
    QApplication::sendEvent(t.page, &over);
    QCOMPARE(menus, 1);
    // A point two pixels in from the lower right corner lies outside the region. A menu opened
    // there would raise the count to 2.
    const QPoint outside(t.page->width() - 2, t.page->height() - 2);
    QContextMenuEvent away(QContextMenuEvent::Mouse, outside, t.page->mapToGlobal(outside));
    QApplication::sendEvent(t.page, &away);
    QCOMPARE(menus, 1);
  }
};

// Each test process has a home of its own: the tests run side by side and
// some change the confirmation setting, which must neither reach the others
// nor the user's own settings.
int main(int argc, char** argv) {
  // The private home must be in place before the application object and the settings are used. As
  // the first local it is also destroyed last.
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  RecordingTabTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "recording_tab_test.moc"
