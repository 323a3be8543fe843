// The shared dialog pieces under the offscreen platform: the Shift_JIS byte
// limit of edit boxes, focus-and-select, the question whose default is No,
// and dialogs that ignore Escape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include "dialog_support.h"
#include "text_ids.h"
#include "qt_user_interface.h"

namespace aq50::ui {
namespace {

TEST(DialogSupport, ShiftJisByteLimitCountsLoggerBytesAndRefusesWhatCannotBeSent) {
  struct Case {
    // Printed when a row fails, as the texts themselves may be hard to tell apart.
    const char* label;
    QString text;
    // Over the limit the answer is Invalid, not Intermediate: an edit box refuses a change that
    // gives Invalid but would let an Intermediate one through.
    QValidator::State expected;
  };
  const QString kanji = QString::fromUtf8("温");          // two bytes
  const QString katakana = QString::fromUtf8("\uFF71");   // half-width ｱ, one byte
  const Case cases[] = {
      {"16 ASCII", QString(16, 'a'), QValidator::Acceptable},
      {"17 ASCII", QString(17, 'a'), QValidator::Invalid},
      {"8 kanji = 16 bytes", kanji.repeated(8), QValidator::Acceptable},
      {"7 kanji + 2 ASCII = 16 bytes", kanji.repeated(7) + "ab", QValidator::Acceptable},
      {"8 kanji + 1 ASCII = 17 bytes", kanji.repeated(8) + "a", QValidator::Invalid},
      {"16 half-width katakana", katakana.repeated(16), QValidator::Acceptable},
      {"a character Shift_JIS cannot hold", QString::fromUtf8("CO2 \U0001F600"), QValidator::Invalid},
      {"umlaut", QString::fromUtf8("Küche"), QValidator::Invalid},
      {"empty", QString(), QValidator::Acceptable},
  };
  // The limit is in bytes, not characters: eight kanji fill it just as sixteen letters do.
  ShiftJisByteValidator validator(16);
  for (const Case& c : cases) {
    // validate takes both arguments by non-const reference, so it gets a copy of the row's text.
    QString text = c.text;
    int pos = 0;
    EXPECT_EQ(validator.validate(text, pos), c.expected) << c.label;
  }

  QLineEdit edit;
  LimitToShiftJisBytes(&edit, 4);
  edit.setFocus();
  // Two kanji of two bytes each fill the limit of four exactly.
  edit.insert(kanji + kanji);
  edit.insert("a");  // a fifth byte is refused
  EXPECT_EQ(edit.text(), kanji + kanji);
}

TEST(DialogSupport, FocusAndSelectAfterTheMessageAndEscapeIgnored) {
  QDialog dialog;
  // First in the tab order, so focus on the second box must come from the call under test.
  auto* first = new QLineEdit("first", &dialog);
  auto* second = new QLineEdit("second", &dialog);
  (void)first;
  IgnoreEscape(&dialog);
  // Shown before the call because a widget in a hidden window cannot take the focus.
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Records each message instead of opening a box, so the test does not wait for a click.
  ScriptedUserInterface ui;
  ShowMessageAndFocus(ui, Notice(kTextBusy), second);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
  EXPECT_TRUE(second->hasFocus() || QApplication::focusWidget() == second);
  EXPECT_EQ(second->selectedText(), "second");

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // By default QDialog closes on Escape, so a dialog still visible shows that the key was
  // swallowed.
  QApplication::sendEvent(&dialog, &escape);
  EXPECT_TRUE(dialog.isVisible());
}

TEST(DialogSupport, QuestionWithDefaultNoAnswersNoOnEnter) {
  QtUserInterface ui;
  // Both kinds are tried, so a box that gave the same answer to Enter each time would fail one
  // round.
  for (const MessageButtons buttons : {MessageButtons::YesNoDefaultNo, MessageButtons::YesNo}) {
    // Press Enter on the box once it is up: the default button answers.
    QTimer::singleShot(0, [] {
      // ShowMessage blocks until the box is answered, so the key press has to come from a timer
      // running in the box's own event loop.
      QTimer* poll = new QTimer;
      QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
          // The key goes to the box, not to a button, so the dialog picks its default button.
          QApplication::sendEvent(box, &enter);
          // The timer has no parent and is inside its own signal, so its deletion is left to the
          // event loop.
          poll->deleteLater();
        }
      });
      // Tries every 20 ms, as the box may not be up at the first tick.
      poll->start(20);
    });
    const MessageAnswer answer = ui.ShowMessage(Notice(kTextStopQuestion), MessageIcon::Question, buttons);
    EXPECT_EQ(answer, buttons == MessageButtons::YesNoDefaultNo ? MessageAnswer::No : MessageAnswer::Yes);
  }
  // With no answer prepared, the scripted interface must also give the default, No.
  ScriptedUserInterface scripted;
  EXPECT_EQ(scripted.ShowMessage(Notice(kTextStopQuestion), MessageIcon::Question, MessageButtons::YesNoDefaultNo),
            MessageAnswer::No);
}

}  // namespace
}  // namespace aq50::ui

int main(int argc, char** argv) {
  // Must come before QApplication, which chooses its platform when it is constructed; offscreen
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
