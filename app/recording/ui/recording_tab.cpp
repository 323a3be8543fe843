/*
 * Lays out the recording page, keeps its controls consistent and passes the user's commands to a
 * RecordingSession. ReadForm collects the controls into a form for the session and the planned
 * end, and ShowForm puts a received form back. The limits have no controls on the page: they live
 * in form_ and change through the limit dialog or ShowForm. Attach must run before the operations
 * can do anything, since it creates the session and gives it hooks back into the page and the
 * core. The busy state set through those hooks controls the buttons, the tab frame and the cursor.
 */
#include "recording_tab.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app_prefs.h"
#include "command_table.h"
#include "dialog_support.h"
#include "ids.h"
#include "limit_form.h"
#include "main_view.h"
#include "recording_dialogs.h"
#include "help_pages.h"

namespace aq50::ui {
namespace {

using namespace aq50::res;
namespace ids = aq50::res::recording_tab;

constexpr int kClockPeriodMs = 1000;
// The context menu of the page.
constexpr int kMenu207[] = {kCmdStartRecording, kCmdStopRecording, kCmdReceiveSettings, 0, kCmdOpenGraph};
// Indexed by the value of NameField, in step with kNameLabels and names_; the constructor casts
// the index to that type to get the byte limit.
constexpr int kNameIds[] = {ids::kDeviceName, ids::kCh1Name, ids::kCh2Name, ids::kCh3Name};
constexpr const char* kNameLabels[] = {QT_TRANSLATE_NOOP("aq50::ui::RecordingTab", "機器名称"), "Ch.1", "Ch.2", "Ch.3"};
// The date picker's range.
const QDate kFirstDate(2000, 1, 1);
// Last day that can be picked; the date editor keeps its value inside the range.
const QDate kLastDate(2038, 1, 1);

// Sets the object name "c" plus the id and hands the widget back, so that creating and naming fit
// in one expression.
template <typename W>
W* Named(W* widget, int id, const QString& accessible = {}) {
  widget->setObjectName(QString("c%1").arg(id));
  if (!accessible.isEmpty()) widget->setAccessibleName(accessible);
  return widget;
}

}  // namespace

// Works in a fixed order: build the controls, set their first values, then connect the signals.
// The first values therefore trigger no handlers, and the clock and the enabled states are brought
// up to date by explicit calls afterwards.
RecordingTab::RecordingTab(QWidget* parent) : TabPage(kDlgRecordingTab, tr("記録スタート "), parent) {
  // The left part: the frame the context menu answers over.
  menuArea_ = Named(new QWidget(this), ids::kMenuArea);
  auto* intervalGroup = new QGroupBox(tr("記録インターバル"), menuArea_);
  interval_ = Named(new QComboBox(intervalGroup), ids::kInterval, tr("記録インターバル"));
  // Items are added in table order, so the combo box index is also the index into kIntervals that
  // the form stores.
  for (const recording::IntervalItem& item : recording::kIntervals) interval_->addItem(QString::fromLatin1(item.text));
  (new QVBoxLayout(intervalGroup))->addWidget(interval_);

  auto* startGroup = new QGroupBox(tr("記録開始方法"), menuArea_);
  // Radio buttons with the same parent exclude each other, so the parent group box is what makes
  // these two a pair.
  immediate_ = Named(new QRadioButton(tr("即時スタート"), startGroup), ids::kImmediateStart);
  reserved_ = Named(new QRadioButton(tr("予約スタート"), startGroup), ids::kReservedStart);
  date_ = Named(new QDateEdit(startGroup), ids::kReservedDate, tr("予約スタートの日付"));
  time_ = Named(new QTimeEdit(startGroup), ids::kReservedTime, tr("予約スタートの時刻"));
  date_->setDisplayFormat("yyyy/MM/dd");
  date_->setCalendarPopup(true);
  time_->setDisplayFormat("HH:mm:ss");
  auto* startLayout = new QGridLayout(startGroup);
  startLayout->addWidget(immediate_, 0, 0, 1, 2);
  startLayout->addWidget(reserved_, 1, 0, 1, 2);
  startLayout->addWidget(date_, 2, 0);
  startLayout->addWidget(time_, 2, 1);
  // The whole date stays readable however narrow the page.
  date_->setMinimumWidth(date_->sizeHint().width());

  auto* modeGroup = new QGroupBox(tr("記録モード"), menuArea_);
  oneTime_ = Named(new QRadioButton(tr("ワンタイム"), modeGroup), ids::kOneTime);
  endless_ = Named(new QRadioButton(tr("エンドレス"), modeGroup), ids::kEndless);
  // The nested group box gives the power buttons a parent of their own. Placed directly in the
  // mode group, they would join one exclusive set with one-time and endless, and choosing ON would
  // clear the mode.
  auto* powerGroup = new QGroupBox(tr("省電力モード"), modeGroup);
  powerOff_ = Named(new QRadioButton("OFF", powerGroup), ids::kPowerSavingOff, tr("省電力 OFF"));
  powerOn_ = Named(new QRadioButton("ON", powerGroup), ids::kPowerSavingOn, tr("省電力 ON"));
  auto* powerLayout = new QHBoxLayout(powerGroup);
  powerLayout->addWidget(powerOff_);
  powerLayout->addWidget(powerOn_);
  auto* modeLayout = new QVBoxLayout(modeGroup);
  modeLayout->addWidget(oneTime_);
  modeLayout->addWidget(endless_);
  modeLayout->addWidget(powerGroup);

  auto* leftLayout = new QVBoxLayout(menuArea_);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(intervalGroup);
  leftLayout->addWidget(startGroup);
  leftLayout->addWidget(modeGroup);
  leftLayout->addStretch(1);

  // The right part: names, clock, planned end.
  namesGroup_ = Named(new QGroupBox(tr("機器名、チャンネル名"), this), ids::kNamesGroup);
  setNames_ = Named(new QCheckBox(tr("設定する"), namesGroup_), ids::kSetNames, tr("機器名、チャンネル名を設定する"));
  auto* namesLayout = new QGridLayout(namesGroup_);
  namesLayout->addWidget(setNames_, 0, 0, 1, 2);
  for (int k = 0; k < recording::kNameFields; ++k) {
    names_[static_cast<size_t>(k)] = Named(new QLineEdit(namesGroup_), kNameIds[k], tr(kNameLabels[k]));
    // The limit counts Shift_JIS bytes, not characters. A kanji takes two bytes there, so a field
    // of 8 bytes, for example, would hold four of them.
    LimitToShiftJisBytes(names_[static_cast<size_t>(k)], recording::NameFieldBytes(static_cast<recording::NameField>(k)));
    // Row 0 belongs to the check box, so field k sits in row k + 1.
    namesLayout->addWidget(new QLabel(tr(kNameLabels[k]), namesGroup_), k + 1, 0);
    namesLayout->addWidget(names_[static_cast<size_t>(k)], k + 1, 1);
  }

  auto* clockGroup = new QGroupBox(tr("現在日時"), this);
  clockDate_ = Named(new QLabel(clockGroup), ids::kClockDate);
  clockTime_ = Named(new QLabel(clockGroup), ids::kClockTime);
  DescribeValueLabel(clockDate_, tr("現在の日付"));
  DescribeValueLabel(clockTime_, tr("現在の時刻"));
  auto* clockLayout = new QHBoxLayout(clockGroup);
  clockLayout->addWidget(clockDate_);
  clockLayout->addWidget(clockTime_);
  clockLayout->addStretch(1);
  auto* endGroup = new QGroupBox(tr("予定終了日時"), this);
  endDate_ = Named(new QLabel(endGroup), ids::kPlannedEndDate);
  endTime_ = Named(new QLabel(endGroup), ids::kPlannedEndTime);
  DescribeValueLabel(endDate_, tr("予定終了日"));
  DescribeValueLabel(endTime_, tr("予定終了時刻"));
  auto* endLayout = new QHBoxLayout(endGroup);
  endLayout->addWidget(endDate_);
  endLayout->addWidget(endTime_);
  endLayout->addStretch(1);

  limitsButton_ = Named(new QPushButton(tr("上下限値設定..."), this), ids::kLimits);
  auto* rightLayout = new QVBoxLayout;
  rightLayout->addWidget(namesGroup_);
  rightLayout->addWidget(clockGroup);
  rightLayout->addWidget(endGroup);
  rightLayout->addWidget(limitsButton_, 0, Qt::AlignLeft);
  rightLayout->addStretch(1);

  start_ = Named(new QPushButton(tr("記録開始"), this), ids::kStart);
  stop_ = Named(new QPushButton(tr("記録停止"), this), ids::kStop);
  receive_ = Named(new QPushButton(tr("設定値受信"), this), ids::kReceive);
  help_ = Named(new QPushButton(tr("ヘルプ"), this), ids::kHelp);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start_);
  buttons->addWidget(stop_);
  buttons->addWidget(receive_);
  buttons->addStretch(1);
  buttons->addWidget(help_);

  auto* columns = new QHBoxLayout;
  // Stretch factors of 3 and 2 give the left part about three fifths of the width.
  columns->addWidget(menuArea_, 3);
  columns->addLayout(rightLayout, 2);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns, 1);
  page->addLayout(buttons);

  // The page's first state.
  interval_->setCurrentIndex(recording::kDefaultIntervalIndex);
  immediate_->setChecked(true);
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // The range is set before the date, so the value that follows is already held to it.
  date_->setDateRange(kFirstDate, kLastDate);
  date_->setDate(QDate::currentDate());
  time_->setTime(QDateTime::fromSecsSinceEpoch(recording::DefaultReservedTime(now)).time());
  endless_->setChecked(true);
  powerOff_->setChecked(true);
  // Brings form_ in line with the controls just set; the limits keep their defaults, since
  // ReadForm copies them from form_ itself.
  form_ = ReadForm();

  // Switching a pair toggles both of its buttons, so the handler runs twice per choice; it only
  // recomputes, so the repetition does no harm. Edits of the reserved date and time are not
  // connected, and the next clock tick picks them up for the planned end.
  for (QRadioButton* r : {immediate_, reserved_, oneTime_, endless_}) {
    connect(r, &QRadioButton::toggled, this, [this] {
      ApplyState();
      RefreshClock();
    });
  }
  // The names switch affects only which boxes are enabled, so the clock is left alone.
  connect(setNames_, &QCheckBox::toggled, this, &RecordingTab::ApplyState);
  connect(interval_, &QComboBox::currentIndexChanged, this, &RecordingTab::RefreshClock);
  connect(start_, &QPushButton::clicked, this, [this] { RunGuarded(&RecordingTab::StartRecording); });
  connect(stop_, &QPushButton::clicked, this, [this] { RunGuarded(&RecordingTab::StopRecording); });
  connect(receive_, &QPushButton::clicked, this, [this] { RunGuarded(&RecordingTab::ReceiveSettings); });
  connect(limitsButton_, &QPushButton::clicked, this, &RecordingTab::EditLimits);
  connect(help_, &QPushButton::clicked, this, [this] {
    if (ui_ != nullptr) OpenHelp(*ui_, kHelpRecordingTab);
  });
  // Shift + right press anywhere on the page, its groups and labels included.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // The clock starts when the page is shown (showEvent).
  connect(&clock_, &QTimer::timeout, this, &RecordingTab::RefreshClock);
  RefreshClock();
  ApplyState();

  // Default dialogs, used until a setter replaces them. Here nullopt means cancelled, while false
  // means confirmed with the box unticked, so the two must not be treated alike.
  confirm_ = [this]() -> std::optional<bool> {
    ConfirmRecStartDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.doNotShowAgain();
  };
  disclaimer_ = [this] {
    LimitDisclaimerDialog dialog(this);
    return dialog.exec() == QDialog::Accepted;
  };
  // The limit dialog needs a user interface by reference. Before Attach supplies one, the call
  // counts as cancelled.
  limitsDialog_ = [this](const recording::LimitForm& form) -> std::optional<recording::LimitForm> {
    if (ui_ == nullptr) return std::nullopt;
    LimitDialog dialog(form, *ui_, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.form();
  };
}

// The override cursor belongs to the whole application, so a page destroyed while busy has to take
// its wait cursor back, or it would stay after the page is gone.
RecordingTab::~RecordingTab() {
  clock_.stop();
  if (busy_) QApplication::restoreOverrideCursor();
}

// Creates a new session and replaces an earlier one. The core is kept as a plain pointer here and
// in the hooks, so it must outlive the page's use of the session; view, ui and router may be null,
// and the methods using them check for that.
void RecordingTab::Attach(AppCore& core, MainView* view, UserInterface* ui, commands::CommandRouter* router) {
  core_ = &core;
  view_ = view;
  ui_ = ui;
  router_ = router;
  session_ = std::make_unique<recording::RecordingSession>(core.deviceList(), core.access());
  recording::RecordingHooks hooks;
  AppCore* c = &core;
  hooks.querySelection = [c](bool autoSelect) { return c->QuerySelection(autoSelect); };
  // The dialog is looked up when the hook runs, so one set after Attach still takes effect. An
  // empty function counts as cancelled.
  hooks.confirmStart = [this] { return confirm_ ? confirm_() : std::nullopt; };
  hooks.setBusy = [this](bool busy) { SetBusy(busy); };
  hooks.focusName = [this](recording::NameField field) { FocusName(field); };
  hooks.redrawProperty = [c](int index) { c->PostRedrawProperty(index); };
  hooks.suspendPolling = [c] { c->SuspendPolling(); };
  hooks.resumePolling = [c] { c->ResumePolling(); };
  hooks.blocked = [c] { return c->IsBusy(); };
  session_->SetHooks(std::move(hooks));
}

// Takes a snapshot of the controls, whether enabled or not: the power saving choice is reported as
// it stands even under endless. The limits come from form_, as no control on the page holds them.
recording::RecordingForm RecordingTab::ReadForm() const {
  recording::RecordingForm form;
  form.reserved = reserved_->isChecked();
  form.oneTime = oneTime_->isChecked();
  form.setNames = setNames_->isChecked();
  for (size_t k = 0; k < names_.size(); ++k) form.names[k] = names_[k]->text();
  form.powerSaving = powerOn_->isChecked();
  form.intervalIndex = interval_->currentIndex();
  form.reservedDate = date_->date();
  form.reservedTime = time_->time();
  form.limits = form_.limits;
  return form;
}

void RecordingTab::ShowForm(const recording::RecordingForm& form) {
  // Stored first because the setters below emit signals that lead to ReadForm, which must already
  // find the new limits.
  form_ = form;
  (form.reserved ? reserved_ : immediate_)->setChecked(true);
  (form.oneTime ? oneTime_ : endless_)->setChecked(true);
  (form.powerSaving ? powerOn_ : powerOff_)->setChecked(true);
  // The names are filled in even when the switch is off; the boxes are then merely disabled.
  setNames_->setChecked(form.setNames);
  for (size_t k = 0; k < names_.size(); ++k) names_[k]->setText(form.names[k]);
  interval_->setCurrentIndex(form.intervalIndex);
  // A form may come without a valid date or time, and the control then keeps the value it shows.
  if (form.reservedDate.isValid()) date_->setDate(form.reservedDate);
  if (form.reservedTime.isValid()) time_->setTime(form.reservedTime);
  // The signals above may have run on a half-filled page, or not at all where nothing changed, so
  // both updates are repeated on the final state.
  ApplyState();
  RefreshClock();
}

// Recomputes from the current choices, so it can be called at any time and in any order with other
// changes. It reads the controls and busy_ and changes no values.
void RecordingTab::ApplyState() {
  date_->setEnabled(reserved_->isChecked());
  time_->setEnabled(reserved_->isChecked());
  for (QLineEdit* edit : names_) edit->setEnabled(setNames_->isChecked());
  // Power saving can be chosen only for one-time recording. Under endless the buttons are disabled
  // but keep their selection, which reappears on switching back.
  powerOff_->setEnabled(oneTime_->isChecked());
  powerOn_->setEnabled(oneTime_->isChecked());
  for (QPushButton* b : {start_, stop_, receive_, limitsButton_}) b->setEnabled(!busy_);
}

// Reads the time once, so the clock and the planned end refer to the same second. The planned end
// uses a fresh ReadForm rather than form_, because form_ does not follow the user's edits.
void RecordingTab::RefreshClock() {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const recording::DateTimeTexts clock = recording::ClockTexts(now);
  clockDate_->setText(clock.date);
  clockTime_->setText(clock.time);
  const recording::DateTimeTexts end = recording::PlannedEndTexts(ReadForm(), now);
  endDate_->setText(end.date);
  endTime_->setText(end.time);
}

void RecordingTab::showEvent(QShowEvent* event) {
  TabPage::showEvent(event);
  // Back in view: the time at once, then every second.
  RefreshClock();
  // The first timeout comes only after a full period, hence the direct refresh before it.
  clock_.start(kClockPeriodMs);
}

// Counterpart of showEvent; the texts simply stay as they were until the page is shown again.
void RecordingTab::hideEvent(QHideEvent* event) {
  TabPage::hideEvent(event);
  clock_.stop();
}

// Ignores a repeated state, which keeps the cursor calls paired. Qt stacks override cursors: two
// calls with true would otherwise push two, and a single false would leave one behind.
void RecordingTab::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  // The view is null until Attach supplies one, and the page then works without a tab frame.
  if (view_ != nullptr && view_->tabFrame() != nullptr) view_->tabFrame()->setEnabled(!busy);
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  // The buttons follow busy_, so it must be updated before this call.
  ApplyState();
}

void RecordingTab::EnableControls(bool enable) { SetBusy(!enable); }

// The operation is passed as a member pointer so that start, stop and receive share one path.
// Without a session there is nothing to guard and the call does nothing.
void RecordingTab::RunGuarded(void (RecordingTab::*operation)(Over)) {
  if (session_ == nullptr) return;
  // The session supplies the completion callback, and the operation has to pass it on and call it
  // at its end, as that is how the guard learns that it is over.
  session_->Guarded([this, operation](std::function<void()> over) { (this->*operation)(std::move(over)); });
}

// With no session the callback is still called, at once, so a caller waiting for the end is not
// left hanging. Otherwise the form is read now, and later edits on the page do not reach the
// running operation.
void RecordingTab::StartRecording(Over over) {
  if (session_ == nullptr) {
    if (over) over();
    return;
  }
  // The report is ignored here; only the fact that the operation has ended is passed on.
  session_->Start(ReadForm(), [over = std::move(over)](const recording::OperationReport&) {
    if (over) over();
  });
}

// Needs no form, and otherwise follows the same completion rule as StartRecording.
void RecordingTab::StopRecording(Over over) {
  if (session_ == nullptr) {
    if (over) over();
    return;
  }
  session_->Stop([over = std::move(over)](const recording::OperationReport&) {
    if (over) over();
  });
}

// Passes the current form along and replaces the page's content only if a form comes back; an
// empty result leaves the controls untouched.
void RecordingTab::ReceiveSettings(Over over) {
  if (session_ == nullptr) {
    if (over) over();
    return;
  }
  session_->Receive(ReadForm(),
                    [this, over = std::move(over)](const std::optional<recording::RecordingForm>& received) {
                      // Shown before the callback, so the page already has the received values
                      // when the caller continues.
                      if (received) ShowForm(*received);
                      if (over) over();
                    });
}

void RecordingTab::EditLimits() {
  // A declined disclaimer ends the call before the selection or the limits are touched, and a
  // missing dialog function counts as declined.
  if (!disclaimer_ || !disclaimer_()) return;
  if (core_ != nullptr) core_->QuerySelection(true);
  // The unit is read once, for the label, the texts and the codes alike.
  const recording::LimitForm shown = recording::FillLimitForm(form_.limits, AppPrefs::appOndoMode());
  // Works on a separate form, so cancelling leaves the stored limits as they were.
  const std::optional<recording::LimitForm> edited = limitsDialog_ ? limitsDialog_(shown) : std::nullopt;
  if (!edited) return;
  // Only the stored settings change here. They reach the session with the next form that ReadForm
  // builds, for example at the next start.
  form_.limits = recording::ApplyLimitForm(*edited, form_.limits);
}

void RecordingTab::FocusName(recording::NameField field) {
  FocusAndSelect(names_[static_cast<size_t>(field)]);
}

// Both widgets are direct children of the page, so their geometry is in the same coordinates as
// the position given.
bool RecordingTab::OverMenuArea(QPoint pagePos) const {
  return menuArea_->geometry().contains(pagePos) || namesGroup_->geometry().contains(pagePos);
}

// Builds the menu afresh on each call, so the enabled states are those at the moment of opening.
// Without a router there is no menu.
void RecordingTab::ShowMenu(QPoint globalPos) {
  if (router_ == nullptr) return;
  QMenu menu(this);
  for (int id : kMenu207) {
    // A zero in the table stands for a separator, not a command.
    if (id == 0) {
      menu.addSeparator();
      continue;
    }
    // The lookup result is used directly, so any nonzero id in the menu table must also exist in
    // the command table.
    QAction* action = menu.addAction(commands::FindCommand(id)->contextText);
    action->setProperty("aq50CommandId", id);
    action->setEnabled(router_->IsEnabled(id));
    // The id is captured by value because the loop variable is gone by the time an entry is
    // chosen.
    connect(action, &QAction::triggered, this, [this, id] { router_->Execute(id); });
  }
  // Blocks until the menu closes, which is why the menu can be a local object.
  menu.exec(globalPos);
}

void RecordingTab::contextMenuEvent(QContextMenuEvent* event) {
  if (OverMenuArea(event->pos())) ShowMenu(event->globalPos());
}

// Handles presses that reach the page itself; those on its child widgets are seen by eventFilter.
// A press the child passes up to the page may be handled in both places, which only writes the
// same value twice.
void RecordingTab::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && (event->modifiers() & Qt::ShiftModifier)) AppPrefs::setConfirmRecStart(0);
  TabPage::mousePressEvent(event);
}

// F1 is consumed here and opens the default help page, not the tab's page that the help button
// opens. With no user interface the key goes on to the base class.
void RecordingTab::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && ui_ != nullptr) {
    OpenHelp(*ui_, kHelpDefault);
    return;
  }
  TabPage::keyPressEvent(event);
}

// Watches the child widgets present when the constructor installed it. It only notes the press and
// leaves the decision whether to swallow the event to the base class.
bool RecordingTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::RightButton && (press->modifiers() & Qt::ShiftModifier)) {
      AppPrefs::setConfirmRecStart(0);
    }
  }
  return TabPage::eventFilter(watched, event);
}

}  // namespace aq50::ui
