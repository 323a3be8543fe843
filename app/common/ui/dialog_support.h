// Small pieces every settings dialog shares: putting the focus back into the
// box a message was about, an edit-box validator that counts the bytes the
// logger will hold (Shift_JIS) instead of characters, and a dialog that
// ignores the Escape key.
#pragma once

#include <QObject>
#include <QValidator>

#include "user_interface.h"

class QAbstractItemView;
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
// two, half-width katakana one. An edit with a character Shift_JIS cannot
// hold is refused as a whole, so none reaches the logger as '?'; a typed or
// pasted text too long for the box keeps its leading characters that fit,
// none cut in two. Check names again before sending: a program can set a
// box's text past its validator.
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

// Gives the view's cells the label tip of a list control: hovering a cell
// whose text its column cuts off shows the whole text; a cell shown whole
// shows no tip. Owned by the view.
void TipCutOffCells(QAbstractItemView* view);

// Makes the dialog swallow the Escape key: only its close button ends it.
void IgnoreEscape(QDialog* dialog);

// A window as tall as its form wants, but no taller than its screen's free
// area (a tall dialog at a scale factor of 2 on a small screen), and moved
// onto that area, so its buttons stay within reach; the window's body must
// scroll for that (a QScrollArea). Called when the window is shown.
void KeepWithinScreen(QWidget* window);

// A label that shows a value (a time, a reading, a date): assistive
// technology reads its text as its name, and `what` as its description, so
// the description never hides the value.
void DescribeValueLabel(QLabel* label, const QString& what);

}  // namespace aq50::ui
