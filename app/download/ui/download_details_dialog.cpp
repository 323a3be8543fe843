/*
 * Shows the model's two settings in a check box and a pair of radio buttons and writes them back
 * in accept(), the one place where this dialog changes and stores the model. The radios use the
 * kNameWay values as their group ids, so the choice passes between model and screen without a
 * conversion. Cancel goes straight to reject() and leaves the model as it was.
 */
#include "download_details_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ids.h"

namespace aq50::ui {
namespace {

namespace id = res::download_detail;

// Turns a control id into a Qt object name, 12 into "c12", under which findChild() can look the
// control up.
QString ControlName(int controlId) { return QStringLiteral("c%1").arg(controlId); }

}  // namespace

DownloadDetailsDialog::DownloadDetailsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("記録データ吸い上げ詳細設定"));
  setProperty("aq50DialogId", res::kDlgDownloadDetail);

  autoGraph_ = new QCheckBox(tr("データ吸い上げ後、自動的にグラフを表示する"), this);
  autoGraph_->setObjectName(ControlName(id::kExecGraph));
  autoGraph_->setChecked(model_.autoGraph());

  auto* group = new QGroupBox(tr("ファイル名設定"), this);
  group->setObjectName("fileNameGroup");
  auto* ask = new QRadioButton(tr("保存するファイル名を指定する"), group);
  ask->setObjectName(ControlName(id::kAskFileName));
  auto* byDefault = new QRadioButton(tr("デフォルトのファイル名で保存する"), group);
  byDefault->setObjectName(ControlName(id::kDefaultFileName));
  auto* note = new QLabel(tr("（「ファイル名とフォルダの設定」で指定します）"), group);
  note->setObjectName(ControlName(id::kNote));
  nameWays_ = new QButtonGroup(this);
  nameWays_->addButton(ask, kNameWayAsk);
  nameWays_->addButton(byDefault, kNameWayDefault);
  // button() returns null when no radio has the model's value as its id. Neither radio is then
  // checked, and accept() keeps that value unless the user picks one.
  if (QAbstractButton* current = nameWays_->button(model_.nameWay())) current->setChecked(true);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(ControlName(res::kIdOk));
  ok->setDefault(true);
  // accept() is virtual, so the click runs the override below, which stores the values before the
  // dialog closes.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(tr("キャンセル"), this);
  cancel->setObjectName(ControlName(res::kIdCancel));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The note belongs to the default name: indented under its radio's text.
  auto* noteRow = new QHBoxLayout;
  noteRow->addSpacing(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                      style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
  noteRow->addWidget(note);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(ask);
  groupLayout->addWidget(byDefault);
  groupLayout->addLayout(noteRow);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(autoGraph_);
  layout->addWidget(group);
  layout->addLayout(buttons);
  // Ties the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void DownloadDetailsDialog::accept() {
  model_.SetAutoGraph(autoGraph_->isChecked());
  const int checked = nameWays_->checkedId();
  // checkedId() is -1 while no radio is checked; that must not reach the model as a name way.
  if (checked != -1) model_.SetNameWay(checked);
  model_.Store();
  QDialog::accept();
}

}  // namespace aq50::ui
