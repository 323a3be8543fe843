/*
 * Builds the dialogs shown around a recording start and turns the user's answers into an accept or
 * reject result plus values read back through accessors. The first two dialogs only wire their
 * buttons to that result. The limit dialog moves a LimitForm both ways: Show writes it into the
 * rows of controls, form() reads it out again, and ApplyState derives the enabled boxes from the
 * check boxes. OK passes the read form through the validation and closes only when no problem
 * comes back, so a caller should read form() after an accepted result.
 */
#include "recording_dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "dialog_support.h"
#include "ids.h"
#include "string_table.h"
#include "text_ids.h"
#include "help_pages.h"

namespace aq50::ui {
namespace {

// A scroll area that asks for the whole of its form (a plain one caps its
// size hint at a few dozen lines), so it scrolls only where the screen is too
// small for the form.
class WholeFormScroller final : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  // Without a form set, the plain hint applies. Otherwise the frame is added on both sides, so a
  // frame width of 1 makes the hint 2 pixels wider and higher than the form.
  QSize sizeHint() const override {
    if (widget() == nullptr) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame, frame);
  }
};


using namespace aq50::res;

// Gives a control the object name "c" plus its id, so id 12 becomes "c12", and returns the same
// pointer so that the call can wrap a new expression. An empty accessible text leaves the
// accessible name untouched.
template <typename W>
W* Named(W* widget, int id, const QString& accessible = {}) {
  widget->setObjectName(QString("c%1").arg(id));
  if (!accessible.isEmpty()) widget->setAccessibleName(accessible);
  return widget;
}

// Indexed by channel. The texts are only marked for translation here, under the context of
// LimitDialog, because the lookup happens in tr() inside that class; another context would leave
// them untranslated.
constexpr const char* kGroupTitles[] = {QT_TRANSLATE_NOOP("aq50::ui::LimitDialog", "Ch.1 (CO2)"),
                                        QT_TRANSLATE_NOOP("aq50::ui::LimitDialog", "Ch.2 (温度)"),
                                        QT_TRANSLATE_NOOP("aq50::ui::LimitDialog", "Ch.3 (湿度)")};
constexpr const char* kJudgementLabel = QT_TRANSLATE_NOOP("aq50::ui::LimitDialog", "警報判定時間(1-255分, 0は30秒)");

}  // namespace

// The result comes from accept and reject alone. The check box is independent of it, so a caller
// has to look at the result first and read doNotShowAgain() only after an accept.
ConfirmRecStartDialog::ConfirmRecStartDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("記録開始確認"));
  setObjectName(QString("d%1").arg(kDlgConfirmRecStart));
  auto* text = new QLabel(Text(kTextConfirmRecStart), this);
  doNotShow_ = Named(new QCheckBox(tr("次回記録開始時にこのメッセージを表示しない"), this), confirm_rec_start::kDoNotShowAgain);
  yes_ = new QPushButton(tr("はい"), this);
  auto* cancel = new QPushButton(tr("キャンセル"), this);
  // The default button answers the Enter key, here with a yes.
  yes_->setDefault(true);
  connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(yes_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(doNotShow_);
  layout->addLayout(buttons);
}

// Carries no data back: the only answer is whether the dialog was accepted.
LimitDisclaimerDialog::LimitDisclaimerDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Disclaimer");
  setObjectName(QString("d%1").arg(kDlgDisclaimer));
  auto* icon = Named(new QLabel(this), disclaimer::kWarningIcon, "warning");
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  auto* text = new QLabel(Text(kTextLimitDisclaimer), this);
  text->setWordWrap(true);
  // A wrapping label has no natural width of its own, so about 60 average characters are reserved
  // to keep the text from becoming a tall, narrow column. The width follows the label's font.
  text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 60);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton(tr("キャンセル"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);
}

// The unit code is copied from the form and stays fixed while the dialog is open, since no control
// edits it. The user interface is held by reference and must outlive the dialog.
LimitDialog::LimitDialog(const recording::LimitForm& form, UserInterface& ui, QWidget* parent)
    : QDialog(parent), ui_(ui), unitCode_(form.unit) {
  setWindowTitle(tr("上下限値設定"));
  setObjectName(QString("d%1").arg(kDlgLimits));
  auto* layout = new QVBoxLayout(this);
  active_ = Named(new QCheckBox(tr("記録開始時に、以下の上下限値設定を有効にする"), this), limits::kLimitsActive);
  layout->addWidget(active_);
  // Filled in by the channel loop below, when it reaches the temperature row.
  unit_ = nullptr;
  // The three channels scroll when the screen cannot hold them all (a scale
  // factor of 2 on a small screen); the switch above and the buttons below stay.
  auto* channels = new QWidget;
  auto* channelLayout = new QVBoxLayout(channels);
  channelLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroller = new WholeFormScroller(this);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  // Sideways scrolling is off, so the minimum width set further down has to guarantee that the
  // channels fit.
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QString units[] = {"(ppm)", recording::TemperatureUnitLabel(form.unit), "(%)"};
  for (int c = 0; c < 3; ++c) {
    auto* group = new QGroupBox(tr(kGroupTitles[c]), channels);
    auto* grid = new QGridLayout(group);
    // The array keeps the raw pointers for later reading and writing; the widgets themselves
    // belong to their Qt parents.
    Row& row = rows_[static_cast<size_t>(c)];
    const QString channel = tr(kGroupTitles[c]);
    // The check boxes read the same in all three groups, so the accessible name puts the channel
    // title in front to tell them apart.
    row.upperOn = Named(new QCheckBox(tr("設定する(上限値)"), group), limits::kUpperEnabled[c], channel + tr(" 上限値を設定する"));
    row.lowerOn = Named(new QCheckBox(tr("設定する(下限値)"), group), limits::kLowerEnabled[c], channel + tr(" 下限値を設定する"));
    row.upper = Named(new QLineEdit(group), limits::kUpper[c], channel + tr(" 上限値"));
    row.lower = Named(new QLineEdit(group), limits::kLower[c], channel + tr(" 下限値"));
    row.judgement = Named(new QLineEdit(group), limits::kJudgement[c], channel + tr(" 警報判定時間"));
    row.judgement->setMaxLength(recording::kJudgementChars);
    auto* unit = new QLabel(units[c], group);
    // Only the label beside the upper limit is named and returned by unitLabel(); the lower limit
    // gets a second label with the same text.
    if (c == 1) unit_ = Named(unit, limits::kTemperatureUnit);
    grid->addWidget(row.upperOn, 0, 0);
    grid->addWidget(row.upper, 0, 1);
    grid->addWidget(unit, 0, 2);
    grid->addWidget(row.lowerOn, 1, 0);
    grid->addWidget(row.lower, 1, 1);
    grid->addWidget(new QLabel(units[c], group), 1, 2);
    grid->addWidget(new QLabel(tr(kJudgementLabel), group), 2, 0);
    grid->addWidget(row.judgement, 2, 1);
    channelLayout->addWidget(group);
    // Either box can change whether the judgement time is editable, so both lead to the same full
    // update.
    connect(row.upperOn, &QCheckBox::toggled, this, &LimitDialog::ApplyState);
    connect(row.lowerOn, &QCheckBox::toggled, this, &LimitDialog::ApplyState);
  }
  scroller->setWidget(channels);
  // As wide as the channels with room for the bar, so a scrolled form is never cut at the side.
  scroller->setMinimumWidth(channels->sizeHint().width() + scroller->verticalScrollBar()->sizeHint().width());
  layout->addWidget(scroller, 1);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton(tr("キャンセル"), this);
  auto* help = Named(new QPushButton(tr("ヘルプ"), this), limits::kHelp);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &LimitDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelp(ui_, kHelpLimits); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  // Comes last because it writes to the controls of all rows, which must exist by then.
  Show(form);
}

// The fitting is done on showing, when the layout and its size hints are complete.
void LimitDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  KeepWithinScreen(this);
}

// Used for the first display and again after a successful check, when the form may hold changed
// texts.
void LimitDialog::Show(const recording::LimitForm& form) {
  active_->setChecked(form.active);
  for (size_t c = 0; c < rows_.size(); ++c) {
    const recording::LimitChannelForm& ch = form.channels[c];
    rows_[c].upperOn->setChecked(ch.upperOn);
    rows_[c].lowerOn->setChecked(ch.lowerOn);
    rows_[c].upper->setText(ch.upper);
    rows_[c].lower->setText(ch.lower);
    rows_[c].judgement->setText(ch.judgement);
  }
  // A check box that already has the wanted state emits no toggled signal, so the enabled states
  // are set here explicitly.
  ApplyState();
}

// Texts are read from disabled boxes too, so a limit that is switched off keeps what was typed.
// The unit is the code given at construction, not the label text.
recording::LimitForm LimitDialog::form() const {
  recording::LimitForm form;
  form.active = active_->isChecked();
  form.unit = unitCode_;
  for (size_t c = 0; c < rows_.size(); ++c) {
    // The values are matched by position: upper, lower and judgement text, then the two switches.
    // Reordering the fields of LimitChannelForm would need the same change here.
    form.channels[c] = {rows_[c].upper->text(), rows_[c].lower->text(), rows_[c].judgement->text(),
                        rows_[c].upperOn->isChecked(), rows_[c].lowerOn->isChecked()};
  }
  return form;
}

// The judgement time serves both limits, so one of them is enough to enable it. With upper on and
// lower off, the upper and judgement boxes are editable and the lower one is not.
void LimitDialog::ApplyState() {
  for (const Row& row : rows_) {
    row.upper->setEnabled(row.upperOn->isChecked());
    row.lower->setEnabled(row.lowerOn->isChecked());
    row.judgement->setEnabled(row.upperOn->isChecked() || row.lowerOn->isChecked());
  }
}

// Overrides the QDialog slot so that OK can be refused. On a problem the base accept is not
// called, and the dialog stays open with the user's input intact.
void LimitDialog::accept() {
  recording::LimitForm shown = form();
  if (const std::optional<recording::LimitProblem> problem = recording::ValidateLimits(shown)) {
    const Row& row = rows_[static_cast<size_t>(problem->channel)];
    // A problem that names neither the upper nor the lower limit leads to the judgement box.
    QLineEdit* box = problem->box == recording::LimitBox::kUpper   ? row.upper
                     : problem->box == recording::LimitBox::kLower ? row.lower
                                                                   : row.judgement;
    ShowMessageAndFocus(ui_, problem->message, box);
    return;
  }
  // The adjusted form is written back into the controls before closing, because the caller reads
  // form() from those controls afterwards.
  recording::ShowNotSetCodes(shown);
  Show(shown);
  QDialog::accept();
}

}  // namespace aq50::ui
