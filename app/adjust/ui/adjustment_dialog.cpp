/*
 * Builds the modal adjustment window and keeps its controls in step with the session, which does
 * all the device and file work. The constructor builds both tabs through BuildTab and BuildSlot,
 * loads the session's inputs into the boxes with Put, then registers ApplyState as the session's
 * state listener. From then on Take gathers the controls into an AdjustmentInputs for a send or a
 * save, and Put spreads a loaded one back over them. Both walk the shared slots_ array, indexed
 * like AdjustmentInputs, and pass over the entry that has no controls. A close request during a
 * send is put off until the session is idle again.
 */
#include "adjustment_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "dialog_support.h"
#include "ids.h"
#include "named_control.h"
#include "string_table.h"
#include "text_ids.h"
#include "help_pages.h"

namespace aq50::ui {
namespace {
namespace id = res::adjustment;
using adjust::Field;
using adjust::Tab;

// Takes at most n characters as typed. A text set by loading a file passes
// whole (a validator does not cut what a program sets), so the send refuses
// an over-long one instead of silently shortening it.
class LengthValidator final : public QValidator {
 public:
  LengthValidator(int chars, QObject* parent) : QValidator(parent), chars_(chars) {}
  // Only the length counts here: letters or an empty box are Acceptable too. Invalid makes the
  // line edit refuse the keystroke, so with a limit of 5 the sixth character does not appear.
  State validate(QString& input, int&) const override { return input.size() <= chars_ ? Acceptable : Invalid; }

 private:
  int chars_;
};

// Undoes the tab part of adjust::InputIndex: with two slots per tab, inputs 0 and 1 belong to the
// CO2 tab, 2 and 3 to the climate tab.
Tab TabOf(int input) { return input < adjust::kSlotsPerTab ? Tab::Co2 : Tab::Climate; }

}  // namespace

AdjustmentDialog::AdjustmentDialog(adjust::AdjustmentSession& session, UserInterface& ui, QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  setWindowTitle(res::Text(kTextAdjustCaption));
  setProperty("aq50DialogId", res::kDlgAdjustment);
  IgnoreEscape(this);

  tabs_ = Named(new QTabWidget(this), id::kTabs, res::Text(kTextAdjustCaption));
  // The CO2 page has to be added first, because currentTab takes page index 0 for the CO2 tab.
  tabs_->addTab(BuildTab(Tab::Co2), res::Text(kTextTabCo2Sensor));
  tabs_->addTab(BuildTab(Tab::Climate), res::Text(kTextTabClimateSensor));

  send_ = Named(new QPushButton(res::Text(kTextAdjustSend), this), id::kSend, res::Text(kTextAdjustSend));
  reset_ = Named(new QPushButton(res::Text(kTextAdjustReset), this), id::kReset, res::Text(kTextAdjustReset));
  save_ = Named(new QPushButton(res::Text(kTextAdjustSaveFile), this), id::kSave, res::Text(kTextAdjustSaveFile));
  load_ = Named(new QPushButton(res::Text(kTextAdjustLoadFile), this), id::kLoad, res::Text(kTextAdjustLoadFile));
  auto* help = Named(new QPushButton(tr("ヘルプ"), this), id::kHelp, tr("ヘルプ"));
  close_ = Named(new QPushButton(tr("閉じる"), this), res::kIdOk, tr("閉じる"));
  connect(send_, &QPushButton::clicked, this, &AdjustmentDialog::Send);
  connect(reset_, &QPushButton::clicked, this, &AdjustmentDialog::Reset);
  // Saves what the boxes show at this moment, not the inputs the session last held.
  connect(save_, &QPushButton::clicked, this, [this] { session_.SaveFile(Take()); });
  // A cancelled dialog or an unsound file returns nothing, and the boxes then keep what was typed.
  connect(load_, &QPushButton::clicked, this, [this] {
    if (const auto loaded = session_.LoadFile()) Put(*loaded);
  });
  connect(help, &QPushButton::clicked, this, [this] { OpenHelp(ui_, res::kHelpAdjustment); });
  // accept goes past the waiting in reject. That works because ApplyState disables this button
  // while a send runs.
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  auto* fileButtons = new QHBoxLayout;
  fileButtons->addWidget(save_);
  fileButtons->addWidget(load_);
  fileButtons->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(send_);
  buttons->addWidget(reset_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(fileButtons);
  layout->addLayout(buttons);

  // Has to follow the building of the tabs: Put skips slots without controls, so an earlier call
  // would drop the inputs without a sign.
  Put(session_.inputs());
  // The lists stay empty until the session has read the history
  // (ShowHistory): a failure row before the read would be a false alarm.
  session_.SetStateListener([this] { ApplyState(); });
  ApplyState();
}

// Input 1, the reserved slot, gets no controls on either tab. Its flag pointer therefore stays
// null, which is what Take, Put and ApplyState test for. The list is kept in history_ under the
// tab's number, where FillHistory finds it.
QWidget* AdjustmentDialog::BuildTab(Tab tab) {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  if (tab == Tab::Co2) {
    layout->addWidget(BuildSlot(0, QStringLiteral("CH1 (CO2)"), res::Text(kTextUnitPpm)));
  } else {
    const QString unit = res::Text(session_.fahrenheit() ? kTextUnitFahrenheit : kTextUnitCelsius);
    auto* row = new QHBoxLayout;
    row->addWidget(BuildSlot(2, tr("CH2 (温度)"), unit));
    row->addWidget(BuildSlot(3, tr("CH3 (湿度)"), res::Text(kTextUnitPercent)));
    layout->addLayout(row);
  }
  const int listId = tab == Tab::Co2 ? id::kHistoryCo2 : id::kHistoryTempHumi;
  auto* list = Named(new QTreeWidget(page), listId, tr("アジャストメント履歴"));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setMinimumHeight(list->fontMetrics().height() * 6);
  TipCutOffCells(list);  // a cell its column cuts off tips its whole text
  history_[static_cast<size_t>(tab)] = list;
  layout->addWidget(list);
  return page;
}

// Fills slots_[input] and takes the control ids from the id tables at the same index. The boxes
// lie in the order before 1, after 1, before 2, after 2; box() indexes them by the Field value,
// and Take and Put by number, so this order must not change alone.
QWidget* AdjustmentDialog::BuildSlot(int input, const QString& title, const QString& unit) {
  const size_t i = static_cast<size_t>(input);
  const Tab tab = TabOf(input);
  SlotControls& c = slots_[i];
  auto* group = new QGroupBox(title, this);
  c.flag = Named(new QCheckBox(res::Text(kTextAdjustThisChannel), group), id::kAdjustFlag[i],
                 title + QStringLiteral(" ") + res::Text(kTextAdjustThisChannel));
  c.one = Named(new QRadioButton(res::Text(kTextAdjustOnePoint), group), id::kOnePoint[i],
                title + QStringLiteral(" ") + res::Text(kTextAdjustOnePoint));
  c.two = Named(new QRadioButton(res::Text(kTextAdjustTwoPoints), group), id::kTwoPoints[i],
                title + QStringLiteral(" ") + res::Text(kTextAdjustTwoPoints));
  auto* modes = new QButtonGroup(group);
  modes->addButton(c.one);
  modes->addButton(c.two);
  c.one->setChecked(true);
  const int ids[4] = {id::kBefore1[i], id::kAfter1[i], id::kBefore2[i], id::kAfter2[i]};
  const QString before = res::Text(kTextAdjustBefore), after = res::Text(kTextAdjustAfter);
  const QString names[4] = {before + QStringLiteral(" 1"), after + QStringLiteral(" 1"), before + QStringLiteral(" 2"),
                            after + QStringLiteral(" 2")};
  for (size_t k = 0; k < 4; ++k) {
    c.boxes[k] = Named(new QLineEdit(group), ids[k], title + QStringLiteral(" ") + names[k]);
    c.boxes[k]->setValidator(new LengthValidator(adjust::InputChars(tab), c.boxes[k]));
    // Room for the longest input (seven characters) and not much more, in the
    // box's own font, so the dialog stays narrow at a large scale.
    const int longest = c.boxes[k]->fontMetrics().horizontalAdvance(QStringLiteral("-0000.00"));
    // With a sample text 60 pixels wide, the box may be 72 to 102 pixels wide.
    c.boxes[k]->setMinimumWidth(longest + 12);
    c.boxes[k]->setMaximumWidth(longest * 3 / 2 + 12);
  }
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(before, group), 0, 1);
  grid->addWidget(new QLabel(after, group), 0, 4);
  // The unit after every box; the temperature's four labels carry their ids
  // (the after boxes' first, then the before boxes').
  const bool temperature = tab == Tab::Climate && input == 2;
  // Makes a new label on each call, since a widget can stand in only one grid cell.
  const auto unitLabel = [&](int labelIndex) {
    auto* label = new QLabel(unit, group);
    if (temperature) {
      label->setObjectName(QStringLiteral("c%1").arg(id::kTemperatureUnitLabels[static_cast<size_t>(labelIndex)]));
    }
    return label;
  };
  // Point 0 puts boxes 0 and 1 in grid row 1 with unit labels 2 and 0; point 1 puts boxes 2 and 3
  // in row 2 with labels 3 and 1. Row 0 holds the headings.
  for (int point = 0; point < 2; ++point) {
    grid->addWidget(c.boxes[size_t(point * 2)], point + 1, 1);
    grid->addWidget(unitLabel(point + 2), point + 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("-->"), group), point + 1, 3);
    grid->addWidget(c.boxes[size_t(point * 2 + 1)], point + 1, 4);
    grid->addWidget(unitLabel(point), point + 1, 5);
  }
  grid->setColumnStretch(6, 1);  // spare width beside the rows, not inside them
  grid->addWidget(new QLabel(QStringLiteral("1:"), group), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("2:"), group), 2, 0);
  auto* radios = new QHBoxLayout;
  radios->addWidget(c.one);
  radios->addWidget(c.two);
  radios->addStretch(1);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(c.flag);
  layout->addLayout(radios);
  layout->addLayout(grid);
  // Connected only after the four boxes exist. The flag pointer is set by then, so a toggle
  // signalled earlier would pass ApplyState's null test and reach boxes not yet created. Switching
  // the mode toggles both radio buttons and runs ApplyState twice; the last run sees the final
  // state.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(c.flag), static_cast<QAbstractButton*>(c.one),
                             static_cast<QAbstractButton*>(c.two)}) {
    connect(b, &QAbstractButton::toggled, this, [this] { ApplyState(); });
  }
  return group;
}

QLineEdit* AdjustmentDialog::box(int input, Field field) const {
  if (input < 0 || input >= 4) return nullptr;
  return slots_[static_cast<size_t>(input)].boxes[static_cast<size_t>(field)];
}

Tab AdjustmentDialog::currentTab() const { return tabs_->currentIndex() == 0 ? Tab::Co2 : Tab::Climate; }

// The texts are taken unparsed, and those of the second point even in one-point mode, so a saved
// file keeps values that are greyed at the time.
adjust::AdjustmentInputs AdjustmentDialog::Take() const {
  adjust::AdjustmentInputs inputs = session_.inputs();  // the reserved slot as it is
  for (size_t i = 0; i < inputs.size(); ++i) {
    const SlotControls& c = slots_[i];
    if (c.flag == nullptr) continue;
    adjust::SlotInput& in = inputs[i];
    in.adjust = c.flag->isChecked();
    in.mode = c.two->isChecked() ? 1 : 0;
    in.before1 = c.boxes[0]->text();
    in.after1 = c.boxes[1]->text();
    in.before2 = c.boxes[2]->text();
    in.after2 = c.boxes[3]->text();
  }
  return inputs;
}

// Only mode 1 selects two points. Any other number shows as one point, and Take then reads it back
// as 0.
void AdjustmentDialog::Put(const adjust::AdjustmentInputs& inputs) {
  for (size_t i = 0; i < inputs.size(); ++i) {
    const SlotControls& c = slots_[i];
    if (c.flag == nullptr) continue;
    const adjust::SlotInput& in = inputs[i];
    c.flag->setChecked(in.adjust);
    (in.mode == 1 ? c.two : c.one)->setChecked(true);
    c.boxes[0]->setText(in.before1);
    c.boxes[1]->setText(in.after1);
    c.boxes[2]->setText(in.before2);
    c.boxes[3]->setText(in.after2);
  }
  // Toggles run ApplyState only when a button really changes. Inputs equal to the initial state
  // signal nothing, and the boxes would stay enabled without this call.
  ApplyState();
}

// Redraws from what the session holds in memory and reads nothing from the device. clear() removes
// the rows but leaves the columns, so both branches set the column count: a list that showed the
// single failure column must return to five.
void AdjustmentDialog::FillHistory(Tab tab) {
  QTreeWidget* list = history_[static_cast<size_t>(tab)];
  list->clear();
  if (!session_.historyRead(tab)) {
    list->setColumnCount(1);
    list->setHeaderLabels({QString()});
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{res::Text(kTextAdjustHistoryFailed)}));
    list->resizeColumnToContents(0);
    return;
  }
  list->setColumnCount(5);
  list->setHeaderLabels({QStringLiteral(" "), res::Text(kTextAdjustColumnTime), res::Text(kTextAdjustColumnChannel),
                         res::Text(kTextAdjustColumnKind), res::Text(kTextAdjustColumnValues)});
  for (const adjust::HistoryRow& row : session_.historyRows(tab)) {
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{row.number, row.time, row.channel, row.kind, row.values}));
  }
  // Column widths from the headers and rows, in whatever language and font.
  for (int k = 0; k < 5; ++k) list->resizeColumnToContents(k);
}

void AdjustmentDialog::ShowHistory() {
  FillHistory(Tab::Co2);
  FillHistory(Tab::Climate);
}

// Ending the dialog during a send would let the caller destroy the session, and an outcome
// arriving after that is dropped: the logger could be written while the list entry, history and
// log stay old. The wish is remembered instead, and ApplyState carries it out once the session is
// idle.
void AdjustmentDialog::reject() {
  if (session_.sending()) {
    closeWhenIdle_ = true;
    return;
  }
  QDialog::reject();
}

// The tab is fixed at the click, because the callback may come later through the event loop. Its
// history is redrawn whatever the outcome, as the send reads the block afresh and that read may
// have failed.
void AdjustmentDialog::Send() {
  const Tab tab = currentTab();
  session_.Send(tab, Take(), [this, tab](std::optional<adjust::InputBox> problem) {
    FillHistory(tab);
    if (problem) FocusAndSelect(box(problem->input, problem->field));
  });
}

void AdjustmentDialog::Reset() {
  const Tab tab = currentTab();
  session_.Reset(tab, [this, tab] { FillHistory(tab); });
}

// Works everything out from the session and the check marks, so it can run at any time and
// repeatedly.
void AdjustmentDialog::ApplyState() {
  const bool idle = !session_.sending();
  if (idle && closeWhenIdle_) {
    // Cleared before rejecting, so a nested or later call does not close a second time.
    // QDialog::reject hides the window and ends exec but does not destroy the object, so the lines
    // below still have live controls.
    closeWhenIdle_ = false;
    QDialog::reject();
  }
  for (QPushButton* b : {send_, reset_, save_, load_, close_}) {
    if (b != nullptr) b->setEnabled(idle);
  }
  // Only the tab bar is disabled, not the pages, so the history can still be scrolled during a
  // send while the current tab stays the one being sent.
  if (tabs_ != nullptr) tabs_->tabBar()->setEnabled(idle);
  for (const SlotControls& c : slots_) {
    if (c.flag == nullptr) continue;
    const bool on = c.flag->isChecked();
    // An unflagged slot greys all four boxes even with two points chosen; a flagged one enables
    // boxes 0 and 1, and 2 and 3 only for two points. Greyed boxes keep their text.
    const bool two = on && c.two->isChecked();
    c.one->setEnabled(on);
    c.two->setEnabled(on);
    c.boxes[0]->setEnabled(on);
    c.boxes[1]->setEnabled(on);
    c.boxes[2]->setEnabled(two);
    c.boxes[3]->setEnabled(two);
  }
}

}  // namespace aq50::ui
