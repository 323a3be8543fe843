/*
 * Builds a small form in which the pressure is typed or filled in from the altitude, and passes
 * the texts to the session, which does the device work. The session reports back through its state
 * listener, and ApplyState then greys or enables the controls to match sending(). A close
 * requested during device work is kept in closeWhenIdle_ and carried out by ApplyState when the
 * sending flag falls.
 */
#include "air_pressure_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_support.h"
#include "ids.h"
#include "named_control.h"

namespace aq50::ui {
namespace {
namespace id = res::air_pressure;
}  // namespace

AirPressureDialog::AirPressureDialog(device_settings::AirPressureSession& session, UserInterface& ui,
                                     QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  setWindowTitle(tr("気圧補正"));
  setProperty("aq50DialogId", res::kDlgAirPressure);
  IgnoreEscape(this);
  pressure_ = Named(new QLineEdit(this), id::kPressure, tr("気圧(hPa)"));
  altitude_ = Named(new QLineEdit(this), id::kAltitude, tr("標高(m)"));
  fromAltitude_ = Named(new QPushButton(tr("<--標高から気圧を算出"), this), id::kFromAltitude,
                        tr("標高から気圧を算出"));
  fromAltitude_->setAutoDefault(false);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("気圧(hPa)"), this), 0, 0);
  grid->addWidget(new QLabel(tr("標高(m)"), this), 0, 2);
  grid->addWidget(pressure_, 1, 0);
  grid->addWidget(fromAltitude_, 1, 1);
  grid->addWidget(altitude_, 1, 2);

  // The Cancel id ties the close button to reject(), so it takes the same path as closing the
  // window.
  const SendRow row = MakeSendRow(this, ui_, id::kSend, res::kIdCancel, id::kHelp, res::kHelpAirPressure);
  send_ = row.send;
  close_ = row.close;
  send_->setAutoDefault(false);
  // With auto-default off on the other buttons, Enter presses this one even when the focus is on
  // one of them, so Enter does not start a send.
  close_->setDefault(true);
  row.help->setAutoDefault(false);
  connect(fromAltitude_, &QPushButton::clicked, this, &AirPressureDialog::FromAltitude);
  connect(send_, &QPushButton::clicked, this, &AirPressureDialog::Send);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(row.layout);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  session_.SetStateListener([this] { ApplyState(); });
  // The listener runs only on a change, so the state the session is in already has to be applied
  // here.
  ApplyState();
}

void AirPressureDialog::ShowPressure(std::optional<int32_t> start) {
  if (start) pressure_->setText(QString::number(*start));
  FocusFirstControl();
}

void AirPressureDialog::FocusFirstControl() {
  // The controls were greyed while the dialog opened, so the focus went to
  // the one button left; it goes where it goes in a dialog opened enabled:
  // into the pressure box, the cursor after the value.
  pressure_->setFocus(Qt::OtherFocusReason);
}

void AirPressureDialog::reject() {
  if (session_.sending()) {
    // The close button is greyed by now, but closing the window still gets here, as QDialog turns
    // it into reject().
    closeWhenIdle_ = true;
    return;
  }
  QDialog::reject();
}

void AirPressureDialog::FromAltitude() {
  const std::optional<int32_t> hpa = session_.FromAltitude(altitude_->text());
  // Without a result the pressure box keeps its text and the user is taken back to the altitude.
  if (!hpa) {
    FocusAndSelect(altitude_);
    return;
  }
  pressure_->setText(QString::number(*hpa));
}

void AirPressureDialog::Send() {
  if (session_.Send(pressure_->text()) == device_settings::PressureBox::kPressure) FocusAndSelect(pressure_);
}

void AirPressureDialog::ApplyState() {
  const bool idle = !session_.sending();
  // The flag is cleared before closing, so one request closes the dialog once.
  if (idle && closeWhenIdle_) {
    closeWhenIdle_ = false;
    QDialog::reject();
  }
  // The casts give the braced list a single element type, which the loop needs. The help button is
  // not listed and stays usable during device work.
  for (QWidget* w : {static_cast<QWidget*>(pressure_), static_cast<QWidget*>(altitude_),
                     static_cast<QWidget*>(fromAltitude_), static_cast<QWidget*>(send_),
                     static_cast<QWidget*>(close_)}) {
    w->setEnabled(idle);
  }
}

}  // namespace aq50::ui
