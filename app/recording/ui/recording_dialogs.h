// The three small dialogs of the recording start: the start confirmation with
// "do not show again", the disclaimer shown before every limit dialog, and the
// warning-limit dialog over a LimitForm (limit_form.h), which decides every
// check; the dialog only shows the form and focuses what a check points at.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "limit_form.h"
#include "user_interface.h"

namespace aq50::ui {

// "記録開始確認": はい confirms, キャンセル does not.
class ConfirmRecStartDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ConfirmRecStartDialog(QWidget* parent = nullptr);
  bool doNotShowAgain() const { return doNotShow_->isChecked(); }
  QCheckBox* doNotShowBox() const { return doNotShow_; }
  QPushButton* yesButton() const { return yes_; }

 private:
  QCheckBox* doNotShow_;
  QPushButton* yes_;
};

// "Disclaimer": the warning monitoring is for information only.
class LimitDisclaimerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LimitDisclaimerDialog(QWidget* parent = nullptr);
};

// "上下限値設定": per channel the upper and lower limit with their boxes and
// the judgement time, and the switch for the next start.
class LimitDialog : public QDialog {
  Q_OBJECT

 public:
  LimitDialog(const recording::LimitForm& form, UserInterface& ui, QWidget* parent = nullptr);

  // The form as shown (after OK: with the not-set codes filled in).
  recording::LimitForm form() const;

  QCheckBox* upperBox(int channel) const { return rows_[static_cast<size_t>(channel)].upperOn; }
  QCheckBox* lowerBox(int channel) const { return rows_[static_cast<size_t>(channel)].lowerOn; }
  QLineEdit* upperEdit(int channel) const { return rows_[static_cast<size_t>(channel)].upper; }
  QLineEdit* lowerEdit(int channel) const { return rows_[static_cast<size_t>(channel)].lower; }
  QLineEdit* judgementEdit(int channel) const { return rows_[static_cast<size_t>(channel)].judgement; }
  QCheckBox* activeBox() const { return active_; }
  QLabel* unitLabel() const { return unit_; }

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Row {
    QCheckBox* upperOn;
    QCheckBox* lowerOn;
    QLineEdit* upper;
    QLineEdit* lower;
    QLineEdit* judgement;
  };
  void ApplyState();
  void Show(const recording::LimitForm& form);

  UserInterface& ui_;
  qint32 unitCode_;
  std::array<Row, 3> rows_{};
  QCheckBox* active_;
  QLabel* unit_;
};

}  // namespace aq50::ui
