// The adjustment dialog in the main window against the virtual logger:
// opened for exactly one logger, the enable rules, Escape ignored, the focus
// put where a message was about, the history list and the property pane
// after a correction reached the logger.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "adjustment_commands.h"
#include "adjustment_dialog.h"
#include "ids.h"
#include "settings_store.h"
#include "window_harness.h"

using namespace aq50;
using namespace aq50::ui;
using namespace aq50::ui::test_support;

namespace {

namespace id = res::adjustment;

template <typename W>
W* Control(QWidget* dialog, int controlId) {
  return dialog->findChild<W*>(QStringLiteral("c%1").arg(controlId));
}

// Runs the steps on the dialog once it is up, then closes it.
bool RunWithDialog(MainWindow& frame, const std::function<void(AdjustmentDialog*)>& steps) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, &frame, [&] {
    auto* dialog = qobject_cast<AdjustmentDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || seen) return;
    seen = true;
    poll.stop();
    steps(dialog);
    dialog->done(0);
  });
  poll.start();
  frame.router().Execute(res::kCmdAdjustment);
  return seen;
}

}  // namespace

class AdjustmentDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QSettings(settings::kCompany, settings::kApplication).clear(); }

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

  void sendsFromTheDialogFocusesTheBadBoxAndRedrawsThePane() {
    Harness h;
    test::SimLogger& sim = h.Plug(kIdA, 1, "Lab-1");
    h.Start();
    WireAdjustment(*h.frame);
    QTRY_COMPARE_WITH_TIMEOUT(h.Listed(), 1, kPollWaitMs);
    bool checked = false;
    QVERIFY(RunWithDialog(*h.frame, [&](AdjustmentDialog* d) {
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
      QCOMPARE(h.ui.messages.back().text, QStringLiteral("数値を正しく入力してください。"));
      QTRY_VERIFY(after1->hasFocus());
      QCOMPARE(after1->selectedText(), QStringLiteral("4x0"));
      after1->setText(QStringLiteral("420"));
      Control<QPushButton>(d, id::kSend)->click();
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
};

int main(int argc, char** argv) {
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  AdjustmentDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "adjustment_dialog_test.moc"
