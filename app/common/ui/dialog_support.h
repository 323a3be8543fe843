// Small pieces every settings dialog shares: putting the focus back into the
// box a message was about, an edit-box validator that counts the bytes the
// logger will hold (Shift_JIS) instead of characters, and a dialog that
// ignores the Escape key.
#pragma once

#include <QObject>
#include <QValidator>

#include "user_interface.h"

class QDialog;
class QWidget;

class QLabel;

namespace aq50::ui {

// Puts the focus into the box and selects its whole text, so the next key
// replaces it. Line edits, spin boxes and editable combo boxes are handled;
// a null box does nothing.
void FocusAndSelect(QWidget* box);

// The message with an information icon and an OK button, then FocusAndSelect
// on the box it is about.
void ShowMessageAndFocus(UserInterface& ui, const Notice& notice, QWidget* box);

// Accepts a text only while its Shift_JIS form has at most maxBytes bytes
// and every character has a Shift_JIS form: a double-byte character counts
// two, half-width katakana one. An edit or a paste that would break either
// rule is refused as a whole, so no character is ever cut in two and none
// reaches the logger as '?'. Check names again before sending: a program can
// set a box's text past its validator.
class ShiftJisByteValidator final : public QValidator {
 public:
  explicit ShiftJisByteValidator(int maxBytes, QObject* parent = nullptr);

  State validate(QString& input, int& pos) const override;
  int maxBytes() const { return maxBytes_; }

 private:
  int maxBytes_;
};

// Installs the validator on the line edit, owned by it.
void LimitToShiftJisBytes(QWidget* lineEdit, int maxBytes);

// Makes the dialog swallow the Escape key: only its close button ends it.
void IgnoreEscape(QDialog* dialog);

// A label that shows a value (a time, a reading, a date): assistive
// technology reads its text as its name, and `what` as its description, so
// the description never hides the value.
void DescribeValueLabel(QLabel* label, const QString& what);

}  // namespace aq50::ui
