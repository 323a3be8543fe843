// The adjustment dialog in the main window against the virtual logger:
// opened for exactly one logger, the enable rules, Escape ignored, the focus
// put where a message was about, the history list and the property pane
// after a correction reached the logger; then whole scenarios typed into the
// dialog, each checked on the logger (coefficients, history block), in
// "Adjustment.LOG" and in the property pane. The same cases run on a real X
// server when one can be started, and under the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>

#include "adjustment_commands.h"
#include "adjustment_dialog.h"
#include "ids.h"
#include "logger_state.h"
#include "program_state.h"
#include "settings_store.h"
#include "window_harness.h"

using namespace aq50;
using namespace aq50::ui;
using namespace aq50::ui::test_support;

namespace {

namespace id = res::adjustment;

namespace state = adjust::logger_state;
using adjust::Field;
using adjust::Tab;

const QString kSendDone = QStringLiteral("送信が終了しました。");
const QString kLoggerName = QStringLiteral("Lab-1");

// Waits until the dialog's device work is over: it is greyed from the click
// (or its opening) until the outcome has come back from the device worker.
void Settle(AdjustmentDialog* d) {
  QTRY_VERIFY_WITH_TIMEOUT(Control<QPushButton>(d, id::kSend)->isEnabled(), kPollWaitMs);
}

// Types a correction into a slot as a user does: ticks it, picks one or two
// points, types the values, presses the send button.
void TypeAndSend(AdjustmentDialog* d, int input, const QStringList& values) {
  auto* flag = Control<QCheckBox>(d, id::kAdjustFlag[input]);
  if (!flag->isChecked()) QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(4, flag->height() / 2));
  auto* points = Control<QRadioButton>(d, values.size() == 4 ? id::kTwoPoints[input] : id::kOnePoint[input]);
  QTest::mouseClick(points, Qt::LeftButton, {}, QPoint(4, points->height() / 2));
  for (int k = 0; k < values.size(); ++k) {
    QLineEdit* box = d->box(input, static_cast<Field>(k));
    box->clear();
    QTest::keyClicks(box, values[k]);
  }
  QTest::mouseClick(Control<QPushButton>(d, id::kSend), Qt::LeftButton);
  Settle(d);
}

void ShowTab(AdjustmentDialog* d, Tab tab) { Control<QTabWidget>(d, id::kTabs)->setCurrentIndex(static_cast<int>(tab)); }

QStringList HistoryColumn(AdjustmentDialog* d, Tab tab, int column) {
  auto* list = Control<QTreeWidget>(d, tab == Tab::Co2 ? id::kHistoryCo2 : id::kHistoryTempHumi);
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
  return out;
}

// The main window with "Lab-1" listed and the adjustment command wired.
test::SimLogger& StartWithOneLogger(Harness& h) {
  test::SimLogger& sim = h.Plug(kIdA, 1, kLoggerName.toStdString());
  h.Start();
  WireAdjustment(*h.frame);
  for (int waited = 0; h.Listed() != 1 && waited < kPollWaitMs; waited += 50) QTest::qWait(50);
  return sim;
}

QString Line(test::SimLogger& sim, const QString& rest) {
  return state::LogLine(state::AdjustTime(sim), kLoggerName, kIdA, rest);
}

}  // namespace

class AdjustmentDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!qEnvironmentVariableIsEmpty("AQ50_TEST_ON_X")) QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  }

  void init() {
    QSettings(settings::kCompany, settings::kApplication).clear();
    QFile::remove(state::LogPath());
    SetTemperatureUnit(0);
  }

  void opensForExactlyOneLogger() {
    Harness h;
    h.Plug(kIdA, 1, "Lab-1");
    h.Plug(kIdA + 1, 2, "Lab-2");
    h.Start();
    WireAdjustment(*h.frame);
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 2, kPollWaitMs);
    h.frame->router().Execute(res::kCmdAdjustment);
    QVERIFY(!h.ui.messages.empty());
    QCOMPARE(h.ui.messages.back().text, QStringLiteral("調整する機器を１台のみ選択してください。"));
  }

  // The command coming in during a device poll's scan does nothing, silently.
  void doesNothingWhileThePollScans() {
    Harness h;
    StartWithOneLogger(h);
    QCOMPARE(h.Listed(), 1);
    int dialogs = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<AdjustmentDialog*>(QApplication::activeModalWidget())) {
        ++dialogs;
        dialog->done(0);
      }
    });
    closer.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(!h.core().access().IsBusy(), kPollWaitMs);
    h.core().detection().OnBridgeArrival();
    bool polled = false;
    QVERIFY(h.core().detection().PollTick([&polled] { polled = true; }));
    QVERIFY(h.core().detection().IsScanning());
    h.frame->router().Execute(res::kCmdAdjustment);
    QTRY_VERIFY_WITH_TIMEOUT(polled, kPollWaitMs);
    QCOMPARE(dialogs, 0);
    QVERIFY(h.ui.messages.empty());
    h.frame->router().Execute(res::kCmdAdjustment);
    QCOMPARE(dialogs, 1);
  }

  void sendsFromTheDialogFocusesTheBadBoxAndRedrawsThePane() {
    Harness h;
    test::SimLogger& sim = h.Plug(kIdA, 1, "Lab-1");
    h.Start();
    WireAdjustment(*h.frame);
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 1, kPollWaitMs);
    bool checked = false;
    QVERIFY(RunWithDialog<AdjustmentDialog>(*h.frame, res::kCmdAdjustment, [&](AdjustmentDialog* d) {
      Settle(d);
      QCOMPARE(d->windowTitle(), QStringLiteral("アジャストメント"));
      QVERIFY(Control<QCheckBox>(d, id::kAdjustFlag[1]) == nullptr);  // the reserved slot has no controls
      auto* flag = Control<QCheckBox>(d, id::kAdjustFlag[0]);
      QLineEdit* before1 = d->box(0, adjust::Field::Before1);
      QLineEdit* after1 = d->box(0, adjust::Field::After1);
      QLineEdit* before2 = d->box(0, adjust::Field::Before2);
      QVERIFY(flag && before1 && after1 && before2);
      QCOMPARE(before1->accessibleName(), QStringLiteral("CH1 (CO2) 調整前 1"));
      QVERIFY(!before1->isEnabled());
      flag->click();
      QVERIFY(before1->isEnabled() && after1->isEnabled() && !before2->isEnabled());
      Control<QRadioButton>(d, id::kTwoPoints[0])->click();
      QVERIFY(before2->isEnabled());
      Control<QRadioButton>(d, id::kOnePoint[0])->click();
      QVERIFY(!before2->isEnabled());

      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(d, &escape);
      QVERIFY(d->isVisible());

      before1->setText(QStringLiteral("400"));
      after1->setText(QStringLiteral("4x0"));
      Control<QPushButton>(d, id::kSend)->click();
      Settle(d);
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("数値を正しく入力してください。"));
      QTRY_VERIFY(after1->hasFocus());
      QCOMPARE(after1->selectedText(), QStringLiteral("4x0"));
      after1->setText(QStringLiteral("420"));
      Control<QPushButton>(d, id::kSend)->click();
      Settle(d);
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("送信が終了しました。"));
      auto* list = Control<QTreeWidget>(d, id::kHistoryCo2);
      QVERIFY(list);
      QCOMPARE(list->topLevelItemCount(), 1);
      QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("400 --> 420"));
      QVERIFY(Control<QPushButton>(d, id::kSend)->isEnabled());
      checked = true;
    }));
    QVERIFY(checked);
    QCOMPARE(h.Row(8), QStringLiteral("有り (y=  1x + 20)"));
    QVERIFY(QString::fromStdString(sim.Control("last 0x5B")).startsWith(QStringLiteral("ok ")));
  }

  // One point, two points on top of it, and a third composed on top of both:
  // the confirmed formula is what the logger holds and the pane shows.
  void co2CorrectionsComposeOnTheLoggerInTheLogAndInThePane() {
    Harness h;
    test::SimLogger& sim = StartWithOneLogger(h);
    struct Step {
      QStringList values;
      QString confirmed;
      int16_t slope, intercept;
      QString logged;
    };
    const Step steps[] = {
        {{"400", "450"}, " (y=  1x + 50)", 1000, 50, "CH:1, １点補正, 400-->450, C"},
        {{"400", "410", "1000", "1030"}, " (y=  1.033x - 3)", 1033, 48, "CH:1, ２点補正, 400-->410, 1000-->1030, C"},
        {{"500", "520"}, " (y=  1x + 20)", 1033, 68, "CH:1, １点補正, 500-->520, C"},
    };
    QByteArray log;
    QCOMPARE(h.Listed(), 1);
    bool done = false;
    QVERIFY(RunWithDialog<AdjustmentDialog>(*h.frame, res::kCmdAdjustment, [&](AdjustmentDialog* d) {
      Settle(d);
      for (const Step& s : steps) {
        h.ui.messages.clear();
        TypeAndSend(d, 0, s.values);
        QCOMPARE(h.ui.messages.size(), size_t(2));
        QCOMPARE(h.ui.messages[0].text, QStringLiteral("CH:1 ") + s.confirmed +
                                            QStringLiteral("\nという補正式になります。\n\n送信してよろしいですか？"));
        QCOMPARE(h.ui.messages[1].text, kSendDone);
        QCOMPARE(state::Coefficients(sim, 1), std::make_pair(s.slope, s.intercept));
        log += text::ToShiftJis(Line(sim, s.logged));
        QCOMPARE(state::LogBytes(), log);
      }
      QCOMPARE(state::History(sim, Tab::Co2).Count(), 3);
      QCOMPARE(HistoryColumn(d, Tab::Co2, 4),
               (QStringList{"400 --> 450", "400 --> 410 / 1000 --> 1030", "500 --> 520"}));
      done = true;
    }));
    QVERIFY(done);
    QCOMPARE(h.Row(8), QStringLiteral("有り (y=  1.033x + 68)"));
  }

  // With the PC in °F the values are typed and logged in °F and sent in °C
  // as confirmed; the pane shows the formula the logger holds, in °C, with
  // its note.
  void temperatureInFahrenheit() {
    SetTemperatureUnit(1);
    Harness h;
    test::SimLogger& sim = StartWithOneLogger(h);
    QCOMPARE(h.Listed(), 1);
    bool done = false;
    QVERIFY(RunWithDialog<AdjustmentDialog>(*h.frame, res::kCmdAdjustment, [&](AdjustmentDialog* d) {
      Settle(d);
      ShowTab(d, Tab::Climate);
      for (int labelId : id::kTemperatureUnitLabels) {
        auto* label = Control<QLabel>(d, labelId);
        QVERIFY2(label != nullptr, qPrintable(QString::number(labelId)));
        QCOMPARE(label->text(), QStringLiteral("ﾟF"));
      }
      TypeAndSend(d, 2, {"32.0", "46.5"});
      QCOMPARE(h.ui.messages.back().text, kSendDone);
      QCOMPARE(state::Coefficients(sim, 2), std::make_pair(int16_t(1000), int16_t(8056)));
      QCOMPARE(state::Coefficients(sim, 3), std::make_pair(int16_t(1000), int16_t(0)));
      const adjust::HistoryBlock block = state::History(sim, Tab::Climate);
      QCOMPARE(block.Count(), 1);
      QCOMPARE(block.records[0].raw, (std::array<int16_t, 4>{320, 465, 0, 0}));
      QCOMPARE(block.records[0].unit, uint8_t(1));
      QCOMPARE(state::LogBytes(), text::ToShiftJis(Line(sim, QStringLiteral("CH:2, １点補正, 32.0-->46.5, F"))));
      done = true;
    }));
    QVERIFY(done);
    QCOMPARE(h.Row(9), QStringLiteral("有り (y=  1x + 8.056) ﾟCに直して算出"));
  }

  // A correction beyond the limits is explained and nothing reaches the
  // logger or the log.
  void aCorrectionBeyondTheLimitsIsExplainedAndNotSent() {
    Harness h;
    test::SimLogger& sim = StartWithOneLogger(h);
    QCOMPARE(h.Listed(), 1);
    bool done = false;
    QVERIFY(RunWithDialog<AdjustmentDialog>(*h.frame, res::kCmdAdjustment, [&](AdjustmentDialog* d) {
      Settle(d);
      sim.ControlOk("log clear");
      TypeAndSend(d, 0, {"400", "3401"});
      QCOMPARE(h.ui.messages.size(), size_t(1));
      QVERIFY(h.ui.messages[0].text.contains(QStringLiteral("切片bは、-3000以上、3000以下になるように入力してください。")));
      QVERIFY(!QString::fromStdString(sim.Control("log")).contains(QStringLiteral("5B:")));
      done = true;
    }));
    QVERIFY(done);
    QCOMPARE(state::Coefficients(sim, 1), std::make_pair(int16_t(1000), int16_t(0)));
    QVERIFY(!QFile::exists(state::LogPath()));
    QCOMPARE(h.Row(8), QStringLiteral("なし"));
  }

  // Five corrections: the list shows the four newest, the oldest gone; then
  // a reset of the climate tab and a failed history write.
  void historyListResetAndAFailedHistoryWrite() {
    Harness h;
    test::SimLogger& sim = StartWithOneLogger(h);
    QCOMPARE(h.Listed(), 1);
    bool done = false;
    QVERIFY(RunWithDialog<AdjustmentDialog>(*h.frame, res::kCmdAdjustment, [&](AdjustmentDialog* d) {
      Settle(d);
      for (int i = 1; i <= 5; ++i) TypeAndSend(d, 0, {"400", QString::number(400 + i)});
      QCOMPARE(HistoryColumn(d, Tab::Co2, 4), (QStringList{"400 --> 402", "400 --> 403", "400 --> 404", "400 --> 405"}));
      // A cell its column cuts off tips its whole text; one shown whole, none.
      auto* list = Control<QTreeWidget>(d, id::kHistoryCo2);
      list->setColumnWidth(1, 24);  // the date column cut down to a few letters
      const auto tipAt = [&](int column) {
        QToolTip::hideText();  // gone after a short delay
        for (int waited = 0; QToolTip::isVisible() && waited < 5000; waited += 20) QTest::qWait(20);
        const QRect row = list->visualItemRect(list->topLevelItem(3));
        const QPoint at(list->header()->sectionViewportPosition(column) + 4, row.center().y());
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
      };
      QCOMPARE(tipAt(1), list->topLevelItem(3)->text(1));
      QCOMPARE(tipAt(4), QString());
      QCOMPARE(state::History(sim, Tab::Co2).Count(), 4);
      QCOMPARE(state::LogBytes().count("\r\n"), qsizetype(5));

      ShowTab(d, Tab::Climate);
      TypeAndSend(d, 2, {"20.0", "21.5"});
      QCOMPARE(state::Coefficients(sim, 2), std::make_pair(int16_t(1000), int16_t(1500)));
      h.ui.answers.push_back(MessageAnswer::Yes);
      QTest::mouseClick(Control<QPushButton>(d, id::kReset), Qt::LeftButton);
      Settle(d);
      QCOMPARE(h.ui.messages.back().text, kSendDone);
      QCOMPARE(state::Coefficients(sim, 2), std::make_pair(int16_t(1000), int16_t(0)));
      QCOMPARE(state::History(sim, Tab::Climate).records[1].kind, uint8_t(3));
      QCOMPARE(HistoryColumn(d, Tab::Climate, 3).last(), QStringLiteral("初期化しました"));
      QVERIFY(text::FromShiftJis(state::LogBytes()).endsWith(Line(sim, QStringLiteral("CH:Temp/Humi, 初期化, C"))));

      // The history write is refused: the coefficients went, the report says
      // so, the log gets no line and the block stays as it was.
      const QByteArray logBefore = state::LogBytes();
      const auto blockBefore = state::History(sim, Tab::Co2).Bytes();
      sim.ControlOk("fault kind=status,cmd=0x5D,count=0");
      ShowTab(d, Tab::Co2);
      h.ui.messages.clear();
      TypeAndSend(d, 0, {"400", "430"});
      QCOMPARE(h.ui.messages.size(), size_t(2));
      QVERIFY2(h.ui.messages[1].text.contains(QStringLiteral("Serial No.:00A50001  Error Code:-8")),
               qPrintable(h.ui.messages[1].text));
      QCOMPARE(state::Coefficients(sim, 1), std::make_pair(int16_t(1000), int16_t(45)));
      QVERIFY(state::History(sim, Tab::Co2).Bytes() == blockBefore);
      QCOMPARE(state::LogBytes(), logBefore);
      done = true;
    }));
    QVERIFY(done);
    QCOMPARE(h.Row(8), QStringLiteral("有り (y=  1x + 45)"));
    QCOMPARE(h.Row(9), QStringLiteral("なし"));
  }
};

int main(int argc, char** argv) {
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  AdjustmentDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "adjustment_dialog_test.moc"
