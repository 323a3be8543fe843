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
  // startOn: the switch read as the dialog opened (AutoCalibrationSession::Open).
  AutoCalibrationDialog(device_settings::AutoCalibrationSession& session, bool startOn, UserInterface& ui,
                        QWidget* parent = nullptr);

 private:
  void Send();
  void ApplyState();

  device_settings::AutoCalibrationSession& session_;
  UserInterface& ui_;
  QRadioButton* on_;
  QRadioButton* off_;
  QPushButton* send_;
  QPushButton* close_;
};

}  // namespace aq50::ui
