#include "dialog_support.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QStyle>
#include <QLabel>

#include <QAbstractSpinBox>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "text_codec.h"

namespace aq50::ui {
namespace {

// Swallows Escape key presses of the object it watches.
class EscapeFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type test comes first because the cast is only valid for key events; returning true ends
    // delivery, so QDialog never gets to reject itself.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    return QObject::eventFilter(watched, event);
  }
};

// The label tip: the whole text of a cell that does not fit its column.
class CutOffTipDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty() && sizeHint(option, index).width() > view->visualRect(index).width()) {
      QToolTip::showText(event->globalPos(), text, view->viewport(), view->visualRect(index));
    } else {
      QToolTip::hideText();
    }
    return true;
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
    // lineEdit() is null unless the combo box is editable; such a box gets the focus only.
    combo->lineEdit()->selectAll();
  }
}

void ShowMessageAndFocus(UserInterface& ui, const Notice& notice, QWidget* box) {
  ui.ShowMessage(notice, MessageIcon::Information, MessageButtons::Ok);
  FocusAndSelect(box);
}

ShiftJisByteValidator::ShiftJisByteValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State ShiftJisByteValidator::validate(QString& input, int& pos) const {
  if (!text::FitsShiftJis(input)) return Invalid;
  if (text::ToShiftJis(input).size() <= maxBytes_) return Acceptable;
  // Too long: what was typed or pasted ends at the cursor. Keep the text
  // after the cursor and, of the text before it, the leading characters that
  // still fit, as the edit limit of the logger's own program does; a
  // character is kept whole or not at all.
  const int cursor = std::clamp(pos, 0, static_cast<int>(input.size()));
  const QString tail = input.mid(cursor);
  const qsizetype budget = maxBytes_ - text::ToShiftJis(tail).size();
  if (budget < 0) return Invalid;
  qsizetype used = 0;
  int keep = 0;
  while (keep < cursor) {
    const qsizetype bytes = text::ToShiftJis(input.mid(keep, 1)).size();
    if (used + bytes > budget) break;
    used += bytes;
    ++keep;
  }
  input = input.left(keep) + tail;
  pos = keep;
  return Acceptable;
}

void LimitToShiftJisBytes(QWidget* lineEdit, int maxBytes) {
  auto* edit = qobject_cast<QLineEdit*>(lineEdit);
  if (edit == nullptr) return;
  // setValidator takes no ownership, hence the parent.
  edit->setValidator(new ShiftJisByteValidator(maxBytes, edit));
}

void TipCutOffCells(QAbstractItemView* view) {
  if (view == nullptr) return;
  view->setItemDelegate(new CutOffTipDelegate(view));
}

void IgnoreEscape(QDialog* dialog) {
  if (dialog == nullptr) return;
  dialog->installEventFilter(new EscapeFilter(dialog));
}

void DescribeValueLabel(QLabel* label, const QString& what) {
  label->setAccessibleName(QString());
  label->setAccessibleDescription(what);
}


void KeepWithinScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  // Before the window manager has framed the window its frame is unknown:
  // leave room for a title bar.
  int frameHeight = window->frameGeometry().height() - window->height();
  if (frameHeight <= 0) frameHeight = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  const int fits = free.height() - frameHeight;
  // Qt opens a window at most two thirds of the screen high: as much of the
  // form as the free area holds is shown instead.
  const int wanted = std::max(std::min(window->sizeHint().height(), fits), window->minimumSizeHint().height());
  if (window->height() != wanted) window->resize(window->width(), wanted);
  const QRect frame = window->frameGeometry();
  const int outerWidth = frame.width();
  const int outerHeight = window->height() + frameHeight;
  const int x = std::clamp(frame.x(), free.left(), std::max(free.left(), free.right() + 1 - outerWidth));
  const int y = std::clamp(frame.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outerHeight));
  if (x != frame.x() || y != frame.y()) window->move(x, y);
}

}  // namespace aq50::ui
