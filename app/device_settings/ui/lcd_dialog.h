// "液晶表示設定": what the selected loggers' LCD shows and whether their
// buttons are locked. The unit group is there but hidden: each logger keeps
// its own unit.
#pragma once

#include <QDialog>

#include "lcd_session.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace aq50::ui {

class LcdDialog : public QDialog {
  Q_OBJECT

 public:
  LcdDialog(device_settings::LcdSession& session, UserInterface& ui, QWidget* parent = nullptr);

  // Not while a send runs: its report would have nobody to show it, and
  // "閉じる" is greyed for the same reason.
  void done(int result) override;

 private:
  void Send();
  void ApplyState();

  device_settings::LcdSession& session_;
  UserInterface& ui_;
  QButtonGroup* unit_;
  QButtonGroup* display_;
  QButtonGroup* lock_;
  QPushButton* send_;
  QPushButton* close_;
};

}  // namespace aq50::ui
