/*
 * Collects the device name and three channel names in line edits and passes them to the session as
 * one set of texts. The session answers with the box its check objected to, which box() maps back
 * to a line edit so that Send can put the focus there. The sending flag, delivered through the
 * state listener, greys the send and close buttons, and done() keeps the dialog open for as long
 * as it is set.
 */
#include "names_dialog.h"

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
namespace id = res::device_names;
using device_settings::NameBox;
}  // namespace

NamesDialog::NamesDialog(device_settings::NamesSession& session, const device_settings::NameTexts& start,
                         UserInterface& ui, QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  setWindowTitle(tr("機器名の設定"));
  setProperty("aq50DialogId", res::kDlgDeviceNames);
  const QString deviceLabel = tr("機器名称 ： ");
  const QString channelLabels[3] = {QStringLiteral("Ch.1 (CO2) : "), tr("Ch.2 (温度) : "),
                                    tr("Ch.3 (湿度) : ")};
  const int channelIds[3] = {id::kCh1Name, id::kCh2Name, id::kCh3Name};

  device_ = Named(new QLineEdit(start.device, this), id::kDeviceName, deviceLabel.trimmed());
  // The limit counts Shift_JIS bytes, where a kanji takes two; QLineEdit's own maximum length
  // counts characters and could not express it.
  LimitToShiftJisBytes(device_, int(kDeviceNameBytes));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(deviceLabel, this), 0, 0);
  grid->addWidget(device_, 0, 1);
  auto* channelBox = new QGridLayout;
  // One index ties together the label, control id, start text and line edit of a channel; box()
  // relies on the same order, with index 0 for Ch.1.
  for (int i = 0; i < 3; ++i) {
    channels_[i] = Named(new QLineEdit(start.channels[size_t(i)], this), channelIds[i], channelLabels[i].trimmed());
    LimitToShiftJisBytes(channels_[i], int(kChannelNameBytes));
    channelBox->addWidget(new QLabel(channelLabels[i], this), i, 0);
    channelBox->addWidget(channels_[i], i, 1);
  }
  grid->addLayout(channelBox, 1, 0, 1, 2);
  device_->setMinimumWidth(device_->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 20);

  const SendRow row = MakeSendRow(this, ui_, id::kSend, res::kIdCancel, id::kHelp, res::kHelpDeviceNames);
  send_ = row.send;
  close_ = row.close;
  // Enter in a name box therefore starts the send.
  send_->setDefault(true);
  connect(send_, &QPushButton::clicked, this, &NamesDialog::Send);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(row.layout);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  session_.SetStateListener([this] { ApplyState(); });
  ApplyState();
}

// Returns null for kNone. The switch has no default case, so a compiler can warn when a new
// NameBox value is not handled.
QLineEdit* NamesDialog::box(NameBox which) const {
  switch (which) {
    case NameBox::kDevice:
      return device_;
    case NameBox::kCh1:
      return channels_[0];
    case NameBox::kCh2:
      return channels_[1];
    case NameBox::kCh3:
      return channels_[2];
    case NameBox::kNone:
      break;
  }
  return nullptr;
}

void NamesDialog::Send() {
  const device_settings::NameTexts names{device_->text(),
                                         {channels_[0]->text(), channels_[1]->text(), channels_[2]->text()}};
  // Names that pass the check give kNone and so a null box here; the outcome of the send itself is
  // not known from this return value.
  FocusAndSelect(box(session_.Send(names)));
}

// Both accept() and reject() come through here, so closing the window is refused as well, not just
// the greyed button.
void NamesDialog::done(int result) {
  if (session_.sending()) return;
  QDialog::done(result);
}

// The name boxes stay editable, since Send has already copied their texts.
void NamesDialog::ApplyState() {
  const bool idle = !session_.sending();
  send_->setEnabled(idle);
  close_->setEnabled(idle);
}

}  // namespace aq50::ui
