// "機器名の設定": the device name and the three channel names of the
// selected loggers. Shows the session's state and forwards the send.
#pragma once

#include <QDialog>

#include "names_session.h"

class QLineEdit;
class QPushButton;

namespace aq50::ui {

class NamesDialog : public QDialog {
  Q_OBJECT

 public:
  NamesDialog(device_settings::NamesSession& session, const device_settings::NameTexts& start, UserInterface& ui,
              QWidget* parent = nullptr);

  QLineEdit* box(device_settings::NameBox which) const;

  // Not while a send runs: its report would have nobody to show it, and
  // "閉じる" is greyed for the same reason.
  void done(int result) override;

 private:
  void Send();
  void ApplyState();

  device_settings::NamesSession& session_;
  UserInterface& ui_;
  QLineEdit* device_;
  QLineEdit* channels_[3];
  QPushButton* send_;
  QPushButton* close_;
};

}  // namespace aq50::ui
