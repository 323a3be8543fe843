// "アジャストメント": the adjustment of one logger. Two tabs (the CO2 sensor,
// the temperature and humidity sensor), each with its channels' inputs and
// its history list; the buttons forward to the session, which does the work
// and says what happened. The reserved second CO2 slot has no controls: a
// loaded file's values for it are kept by the session.
#pragma once

#include <QDialog>
#include <array>

#include "adjustment_session.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace aq50::ui {

class AdjustmentDialog : public QDialog {
  Q_OBJECT

 public:
  AdjustmentDialog(adjust::AdjustmentSession& session, UserInterface& ui, QWidget* parent = nullptr);

  // The input box of a slot (input index as in AdjustmentInputs); null for
  // the reserved slot.
  QLineEdit* box(int input, adjust::Field field) const;
  adjust::Tab currentTab() const;

  // Shows both history lists as the session read them when it opened.
  void ShowHistory();

  // Closing while the session's device work runs waits until it is over:
  // the logger's new correction then reaches the list and the log.
  void reject() override;

 private:
  struct SlotControls {
    QCheckBox* flag = nullptr;
    QRadioButton* one = nullptr;
    QRadioButton* two = nullptr;
    std::array<QLineEdit*, 4> boxes{};  // before-1, after-1, before-2, after-2
  };

  QWidget* BuildTab(adjust::Tab tab);
  QWidget* BuildSlot(int input, const QString& title, const QString& unit);
  adjust::AdjustmentInputs Take() const;
  void Put(const adjust::AdjustmentInputs& inputs);
  void FillHistory(adjust::Tab tab);
  void Send();
  void Reset();
  void ApplyState();

  adjust::AdjustmentSession& session_;
  UserInterface& ui_;
  QTabWidget* tabs_ = nullptr;
  std::array<SlotControls, 4> slots_{};
  std::array<QTreeWidget*, 2> history_{};
  QPushButton* send_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* close_ = nullptr;
  bool closeWhenIdle_ = false;
};

}  // namespace aq50::ui
