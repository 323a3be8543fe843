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
  AirPressureDialog(device_settings::AirPressureSession& session, UserInterface& ui, QWidget* parent = nullptr);

  // Shows the pressure read as the dialog opened, if the read succeeded.
  void ShowPressure(std::optional<int32_t> start);

  // Closing while the session's device work runs waits until it is over.
  void reject() override;

  QLineEdit* pressureBox() const { return pressure_; }
  QLineEdit* altitudeBox() const { return altitude_; }

 private:
  void FocusFirstControl();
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
  bool closeWhenIdle_ = false;
};

}  // namespace aq50::ui
