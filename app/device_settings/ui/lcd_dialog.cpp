/*
 * Shows the LCD type and the button lock as groups of radio buttons, starting from the session's
 * start() values, and sends the choice back through the session. The button ids within each group
 * double as the setting values, both when the start state is shown and when Send reads the choice.
 * While the session is sending, the send and close buttons are greyed and done() refuses to close.
 */
#include "lcd_dialog.h"

#include <QButtonGroup>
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

namespace id = res::lcd_settings;

struct Choice {
  int controlId;
  QString text;
};

// A group box of radio buttons, button i having id i.
QGroupBox* RadioGroup(const QString& title, std::initializer_list<Choice> choices, QButtonGroup* group,
                      QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setAccessibleName(title);
  auto* layout = new QVBoxLayout(box);
  int i = 0;
  for (const Choice& c : choices) {
    auto* radio = Named(new QRadioButton(c.text, box), c.controlId, c.text);
    // The position in the list becomes the id, so the order of the choices is part of the data: a
    // start.display of 2 checks the third entry, "湿度のみ表示", and checkedId() gives 2 back to Send.
    // Reordering the entries would change what is sent.
    group->addButton(radio, i++);
    layout->addWidget(radio);
  }
  return box;
}

}  // namespace

LcdDialog::LcdDialog(device_settings::LcdSession& session, UserInterface& ui, QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  setWindowTitle(tr("液晶表示設定"));
  setProperty("aq50DialogId", res::kDlgLcdSettings);
  IgnoreEscape(this);
  unit_ = new QButtonGroup(this);
  display_ = new QButtonGroup(this);
  lock_ = new QButtonGroup(this);
  QGroupBox* unitBox =
      RadioGroup(tr("温度表示単位"), {{id::kCelsius, tr("摂氏")}, {id::kFahrenheit, tr("華氏")}}, unit_, this);
  unitBox->hide();
  QGroupBox* displayBox = RadioGroup(tr("液晶表示のタイプ"),
                                     {{id::kAlternate, tr("温度・湿度交互表示")},
                                      {id::kTemperatureOnly, tr("温度のみ表示")},
                                      {id::kHumidityOnly, tr("湿度のみ表示")}},
                                     display_, this);
  auto* note = new QLabel(tr("(CO2は常に表示されます。)"), this);
  QGroupBox* lockBox = RadioGroup(tr("ボタン操作のロック"),
                                  {{id::kUnlocked, tr("ロックしない")}, {id::kLocked, tr("ロックする")}}, lock_, this);
  const device_settings::LcdState& start = session_.start();
  // button() returns null for an id the group does not have, so the unit must be 0 or 1 and the
  // display type 0 to 2.
  unit_->button(start.unit)->setChecked(true);
  display_->button(start.display)->setChecked(true);
  lock_->button(start.locked ? 1 : 0)->setChecked(true);

  const SendRow row = MakeSendRow(this, ui_, id::kSend, res::kIdOk, id::kHelp, res::kHelpLcdSettings);
  send_ = row.send;
  close_ = row.close;
  connect(send_, &QPushButton::clicked, this, &LcdDialog::Send);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(unitBox);
  layout->addWidget(displayBox);
  layout->addWidget(note);
  layout->addWidget(lockBox);
  layout->addLayout(row.layout);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  session_.SetStateListener([this] { ApplyState(); });
  ApplyState();
}

// With the third display type and "ロックする" checked, the choice is {nullopt, 2, true}.
void LcdDialog::Send() {
  // The unit group is hidden: each logger is sent the unit it has.
  session_.Send(device_settings::LcdChoice{std::nullopt, uint8_t(display_->checkedId()), lock_->checkedId() == 1});
}

// accept() and reject() both end in done(), so this one override covers the close button and
// closing the window. A refused close is dropped, not remembered: the user has to ask again.
void LcdDialog::done(int result) {
  if (session_.sending()) return;
  QDialog::done(result);
}

// The radios stay enabled: the choice was built from plain values at the click, so moving one now
// does not alter the send under way.
void LcdDialog::ApplyState() {
  const bool idle = !session_.sending();
  send_->setEnabled(idle);
  close_->setEnabled(idle);
}

}  // namespace aq50::ui
