#include "dialog_support.h"

#include <QLabel>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "text_codec.h"

namespace aq50::ui {
namespace {

// Swallows Escape key presses of the object it watches.
class EscapeFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void FocusAndSelect(QWidget* box) {
  if (box == nullptr) return;
  box->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(box)) {
    edit->selectAll();
  } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) {
    spin->selectAll();
  } else if (auto* combo = qobject_cast<QComboBox*>(box); combo != nullptr && combo->lineEdit() != nullptr) {
    combo->lineEdit()->selectAll();
  }
}

void ShowMessageAndFocus(UserInterface& ui, const Notice& notice, QWidget* box) {
  ui.ShowMessage(notice, MessageIcon::Information, MessageButtons::Ok);
  FocusAndSelect(box);
}

ShiftJisByteValidator::ShiftJisByteValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State ShiftJisByteValidator::validate(QString& input, int& pos) const {
  (void)pos;
  if (!text::FitsShiftJis(input)) return Invalid;
  if (text::ToShiftJis(input).size() > maxBytes_) return Invalid;
  return Acceptable;
}

void LimitToShiftJisBytes(QWidget* lineEdit, int maxBytes) {
  auto* edit = qobject_cast<QLineEdit*>(lineEdit);
  if (edit == nullptr) return;
  edit->setValidator(new ShiftJisByteValidator(maxBytes, edit));
}

void IgnoreEscape(QDialog* dialog) {
  if (dialog == nullptr) return;
  dialog->installEventFilter(new EscapeFilter(dialog));
}

void DescribeValueLabel(QLabel* label, const QString& what) {
  label->setAccessibleName(QString());
  label->setAccessibleDescription(what);
}

}  // namespace aq50::ui
