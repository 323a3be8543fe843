/*
 * Offers the ON and OFF switch as two radio buttons and hands the chosen one to the session. The
 * radios first show the session's startOn() and are set again by ShowSwitch once the read is over.
 * ApplyState follows the session's sending flag, and also performs a close that reject() had to
 * put off.
 */
#include "auto_calibration_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialog_support.h"
#include "ids.h"
#include "named_control.h"

namespace aq50::ui {
namespace {
namespace id = res::auto_calibration;
}  // namespace

AutoCalibrationDialog::AutoCalibrationDialog(device_settings::AutoCalibrationSession& session, UserInterface& ui,
                                             QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  setWindowTitle(tr("オートキャリブレーション設定"));
  setProperty("aq50DialogId", res::kDlgAutoCalibration);
  IgnoreEscape(this);
  auto* group = new QGroupBox(tr("オートキャリブレーション"), this);
  group->setAccessibleName(group->title());
  // The shared parent makes the two radios exclusive: checking one clears the other, so Send needs
  // to look at on_ alone.
  on_ = Named(new QRadioButton(QStringLiteral("ON"), group), id::kOn, QStringLiteral("ON"));
  off_ = Named(new QRadioButton(QStringLiteral("OFF"), group), id::kOff, QStringLiteral("OFF"));
  (session_.startOn() ? on_ : off_)->setChecked(true);
  auto* radios = new QHBoxLayout;
  radios->addWidget(new QLabel(tr("現在の設定"), group));
  radios->addWidget(on_);
  radios->addWidget(off_);
  radios->addStretch(1);
  group->setLayout(radios);

  // Under the OK id the close button runs accept(), which does not pass through the reject()
  // override; its greying in ApplyState is what holds it back during device work.
  const SendRow row = MakeSendRow(this, ui_, id::kSend, res::kIdOk, id::kHelp, res::kHelpAutoCalibration);
  send_ = row.send;
  close_ = row.close;
  connect(send_, &QPushButton::clicked, this, &AutoCalibrationDialog::Send);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(row.layout);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  session_.SetStateListener([this] { ApplyState(); });
  ApplyState();
}

void AutoCalibrationDialog::ShowSwitch() {
  (session_.startOn() ? on_ : off_)->setChecked(true);
  FocusFirstControl();
}

void AutoCalibrationDialog::FocusFirstControl() {
  // The controls were greyed while the dialog opened, so the focus went to
  // the one button left; it goes where it goes in a dialog opened enabled.
  setFocus();
  // The search starts from the dialog itself, at the head of the tab order, and skips disabled
  // controls, so the radios can take the focus only once they are enabled again.
  focusNextChild();
}

void AutoCalibrationDialog::reject() {
  if (session_.sending()) {
    closeWhenIdle_ = true;
    return;
  }
  QDialog::reject();
}

void AutoCalibrationDialog::Send() { session_.Send(on_->isChecked()); }

void AutoCalibrationDialog::ApplyState() {
  const bool idle = !session_.sending();
  // A close asked for during device work ends here, on the listener call that reports sending() as
  // false.
  if (idle && closeWhenIdle_) {
    closeWhenIdle_ = false;
    QDialog::reject();
  }
  for (QWidget* w : {static_cast<QWidget*>(send_), static_cast<QWidget*>(close_), static_cast<QWidget*>(on_),
                     static_cast<QWidget*>(off_)}) {
    w->setEnabled(idle);
  }
}

}  // namespace aq50::ui
