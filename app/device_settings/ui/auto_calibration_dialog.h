// "オートキャリブレーション設定": switches one logger's CO2 auto-calibration
// through the session's stop / write / restart sequence.
#pragma once

#include <QDialog>

#include "auto_calibration_session.h"

class QPushButton;
class QRadioButton;

namespace aq50::ui {

class AutoCalibrationDialog : public QDialog {
  Q_OBJECT

 public:
  // Starts with the session's switch (ON until it has been read).
  AutoCalibrationDialog(device_settings::AutoCalibrationSession& session, UserInterface& ui,
                        QWidget* parent = nullptr);

  // Shows the switch the session read as the dialog opened.
  void ShowSwitch();

  // Closing while the session's device work runs waits until it is over.
  void reject() override;

 private:
  void FocusFirstControl();
  void Send();
  void ApplyState();

  device_settings::AutoCalibrationSession& session_;
  UserInterface& ui_;
  QRadioButton* on_;
  QRadioButton* off_;
  QPushButton* send_;
  QPushButton* close_;
  bool closeWhenIdle_ = false;
};

}  // namespace aq50::ui
