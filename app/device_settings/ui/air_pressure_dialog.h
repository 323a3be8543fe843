// "気圧補正": the air pressure one logger's CO2 sensor corrects for, typed
// or worked out from the altitude.
#pragma once

#include <QDialog>
#include <optional>

#include "air_pressure_session.h"

class QLineEdit;
class QPushButton;

namespace aq50::ui {

class AirPressureDialog : public QDialog {
  Q_OBJECT

 public:
  // start: the pressure read as the dialog opened, if the read succeeded.
  AirPressureDialog(device_settings::AirPressureSession& session, std::optional<int32_t> start, UserInterface& ui,
                    QWidget* parent = nullptr);

  QLineEdit* pressureBox() const { return pressure_; }
  QLineEdit* altitudeBox() const { return altitude_; }

 private:
  void FromAltitude();
  void Send();
  void ApplyState();

  device_settings::AirPressureSession& session_;
  UserInterface& ui_;
  QLineEdit* pressure_;
  QLineEdit* altitude_;
  QPushButton* fromAltitude_;
  QPushButton* send_;
  QPushButton* close_;
};

}  // namespace aq50::ui
