/*
 * Edits a copy of the monitor settings kept in form_; the caller's settings stay as they are until
 * it fetches result(). ApplyState writes the form into the widgets, and TakeEntries reads the
 * typed texts and the tick back. Because ApplyState overwrites every entry, code that must keep
 * what the user typed has to call TakeEntries first, as Choose does. OK runs the form's validation
 * and closes the dialog only when it passes.
 */
#include "monitor_settings_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ids.h"
#include "help_pages.h"

namespace aq50::ui {
namespace {

namespace id = res::monitor_settings;

// Returns the widget it was given, so creating and naming fit in one expression. Control 12, for
// example, gets the object name "c12".
template <typename W>
W* Named(W* widget, int controlId, const QString& accessible) {
  widget->setObjectName(QStringLiteral("c%1").arg(controlId));
  widget->setAccessibleName(accessible);
  return widget;
}

// Called again after every change, since the style sheet holds the colour as fixed "#rrggbb" text
// and does not follow the form.
void Paint(QLabel* swatch, MonitorPrefs::Colour colour) {
  swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(ToQColor(colour).name()));
}

}  // namespace

// Red comes from bits 0 to 7, green from 8 to 15, blue from 16 to 23; higher bits are ignored.
// 0x0080FF gives red 255, green 128, blue 0.
QColor ToQColor(MonitorPrefs::Colour colour) {
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Packs in the same order as ToQColor reads, so a stored colour without higher bits survives the
// round trip. Alpha is dropped.
MonitorPrefs::Colour FromQColor(const QColor& colour) {
  return MonitorPrefs::Colour(colour.red()) | (MonitorPrefs::Colour(colour.green()) << 8) |
         (MonitorPrefs::Colour(colour.blue()) << 16);
}

MonitorSettingsDialog::MonitorSettingsDialog(const monitor::MonitorSettings& settings, UserInterface& ui,
                                             QWidget* parent)
    : QDialog(parent), form_(settings), ui_(ui) {
  setWindowTitle(tr("現在値モニタ設定"));
  setProperty("aq50DialogId", res::kDlgMonitorSettings);
  // A cancelled colour dialog returns an invalid colour; it becomes nullopt here, which Choose
  // takes as "keep the old one".
  chooser_ = [this](const QColor& current) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(current, this, QString());
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
  };

  interval_ = Named(new QLineEdit(this), id::kInterval, tr("データ取得インターバル(秒)"));
  interval_->setMaxLength(monitor::MonitorSettingsForm::kIntervalMaxChars);
  // The graph data count is only kept and checked; the dialog does not show it.
  graphCount_ = Named(new QLineEdit(this), id::kGraphCount, tr("グラフデータ個数"));
  graphCount_->setMaxLength(monitor::MonitorSettingsForm::kGraphCountMaxChars);
  graphCount_->hide();
  textSwatch_ = Named(new QLabel(this), id::kTextSwatch, tr("現在値文字色"));
  backSwatch_ = Named(new QLabel(this), id::kBackSwatch, tr("文字背景色"));
  for (QLabel* swatch : {textSwatch_, backSwatch_}) {
    const QFontMetrics metrics = swatch->fontMetrics();
    // The swatches have no text, so their size hint would leave hardly any area to show the colour
    // on.
    swatch->setMinimumSize(metrics.horizontalAdvance(QStringLiteral("MMMM")), metrics.height() + 4);
  }
  auto* chooseText = Named(new QPushButton(tr("選択..."), this), id::kChooseText,
                           tr("現在値文字色 選択..."));
  auto* chooseBack = Named(new QPushButton(tr("選択..."), this), id::kChooseBack,
                           tr("文字背景色 選択..."));
  // Ours, beside the logger's own settings: the desktop alerts on its warning limits.
  alerts_ = new QCheckBox(tr("警報上下限値を超えたときにデスクトップに通知する"), this);
  alerts_->setObjectName(QStringLiteral("desktopAlerts"));
  alerts_->setAccessibleName(alerts_->text());
  auto* defaults = Named(new QPushButton(tr("初期値へ"), this), id::kDefaults, tr("初期値へ"));
  auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), res::kIdOk, QStringLiteral("OK"));
  ok->setDefault(true);
  auto* cancel = Named(new QPushButton(tr("キャンセル"), this), res::kIdCancel, tr("キャンセル"));
  auto* help = Named(new QPushButton(tr("ヘルプ"), this), id::kHelp, tr("ヘルプ"));

  // Choose gets a reference into form_, so the chosen colour lands in the form itself and the same
  // method serves both buttons.
  connect(chooseText, &QPushButton::clicked, this, [this] { Choose(form_.values.dataColour); });
  connect(chooseBack, &QPushButton::clicked, this, [this] { Choose(form_.values.backColour); });
  // The entries are not taken first: ApplyState replaces whatever was typed with the form's state
  // after the reset.
  connect(defaults, &QPushButton::clicked, this, [this] {
    form_.ResetToDefaults();
    ApplyState();
  });
  // OK goes through the override below and may be refused; Cancel closes at once, without any
  // check.
  connect(ok, &QPushButton::clicked, this, &MonitorSettingsDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelp(ui_, res::kHelpCurrentMonitor); });

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("データ取得インターバル(秒)"), this), 0, 0);
  grid->addWidget(interval_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(tr("現在値文字色"), this), 1, 0);
  grid->addWidget(textSwatch_, 1, 1);
  grid->addWidget(chooseText, 1, 2);
  grid->addWidget(new QLabel(tr("文字背景色"), this), 2, 0);
  grid->addWidget(backSwatch_, 2, 1);
  grid->addWidget(chooseBack, 2, 2);
  grid->addWidget(alerts_, 3, 0, 1, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  ApplyState();
}

void MonitorSettingsDialog::ApplyState() {
  interval_->setText(form_.intervalText);
  graphCount_->setText(form_.graphCountText);
  Paint(textSwatch_, form_.values.dataColour);
  Paint(backSwatch_, form_.values.backColour);
  alerts_->setChecked(form_.values.desktopAlerts != 0);
}

// Takes the texts exactly as typed, even when they are no numbers; judging them is left to
// Validate.
void MonitorSettingsDialog::TakeEntries() {
  form_.intervalText = interval_->text();
  form_.graphCountText = graphCount_->text();
  form_.values.desktopAlerts = alerts_->isChecked() ? 1 : 0;
}

// The entries are taken before the chooser opens. Without that, an interval typed a moment ago
// would jump back to the form's older text when ApplyState runs at the end. A cancelled choice
// leaves the colour alone and writes the same entries back.
void MonitorSettingsDialog::Choose(MonitorPrefs::Colour& colour) {
  TakeEntries();
  if (const std::optional<QColor> chosen = chooser_(ToQColor(colour))) colour = FromQColor(*chosen);
  ApplyState();
}

// Returning without QDialog::accept keeps the dialog open after a failed check. The message comes
// first, then the focus moves to the field with its text selected, so typing replaces the refused
// entry.
void MonitorSettingsDialog::accept() {
  TakeEntries();
  const monitor::MonitorSettingsForm::Check check = form_.Validate();
  if (!check.ok()) {
    ui_.ShowMessage(check.message, MessageIcon::None, MessageButtons::Ok);
    QLineEdit* field = check.field == monitor::MonitorSettingsForm::Field::Interval ? interval_ : graphCount_;
    field->setFocus();
    field->selectAll();
    return;
  }
  QDialog::accept();
}

}  // namespace aq50::ui
