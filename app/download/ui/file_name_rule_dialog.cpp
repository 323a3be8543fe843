/*
 * Lets the user choose a file name rule and save folders; the model holds the state and the
 * widgets show it. The constructor fills the widgets from the model. After that ChooseRule() and
 * ChooseFolder() change the model first and then refresh only the text that depends on it. A row's
 * index in the tree is also its index in the model, so the tree must keep the model's row order.
 * Column widths go back to the model in accept(), just before it stores.
 */
#include "file_name_rule_dialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "file_naming.h"
#include "ids.h"
#include "string_table.h"
#include "folders.h"
#include "help_pages.h"

namespace aq50::ui {
namespace {

namespace id = res::file_name_rule;

// One radio button: the rule value that becomes its id in the button group, the id behind its
// object name, and its untranslated label.
struct RuleRadio {
  int rule;
  int controlId;
  const char* text;
};

// Name-first rules in the left column, date-first rules in the right one.
constexpr RuleRadio kRuleRadios[] = {
    {kFileNameRuleNameDate, id::kRuleNameDate, QT_TRANSLATE_NOOP("aq50::ui::FileNameRuleDialog", "機器名＋日時")},
    {kFileNameRuleIdDate, id::kRuleIdDate, QT_TRANSLATE_NOOP("aq50::ui::FileNameRuleDialog", "内部ID＋日時")},
    {kFileNameRuleNameIdDate, id::kRuleNameIdDate, QT_TRANSLATE_NOOP("aq50::ui::FileNameRuleDialog", "機器名＋内部ID＋日時")},
    {kFileNameRuleDateName, id::kRuleDateName, QT_TRANSLATE_NOOP("aq50::ui::FileNameRuleDialog", "日時＋機器名")},
    {kFileNameRuleDateId, id::kRuleDateId, QT_TRANSLATE_NOOP("aq50::ui::FileNameRuleDialog", "日時＋内部ID")},
    {kFileNameRuleDateNameId, id::kRuleDateNameId, QT_TRANSLATE_NOOP("aq50::ui::FileNameRuleDialog", "日時＋機器名＋内部ID")},
};
// Tied to the order of kRuleRadios: the first three entries fill the left column, the next three
// the right.
constexpr int kRadiosPerColumn = 3;

// Tree columns count from 0, while the model's width functions count from 1, hence the column + 1
// in the calls to them.
enum Column { kColumnName = 0, kColumnFolder = 1, kColumnId = 2 };

QString ControlName(int controlId) { return QStringLiteral("c%1").arg(controlId); }

// The tooltip carries the same text, so a path cut off by a narrow column can still be read in
// full.
void SetCell(QTreeWidgetItem* item, int column, const QString& text) {
  item->setText(column, text);
  item->setToolTip(column, text);
}

}  // namespace

FileNameRuleDialog::FileNameRuleDialog(const DeviceList& devices, UserInterface& ui, QWidget* parent)
    : QDialog(parent), model_(devices), ui_(ui) {
  setWindowTitle(tr("ファイル名とフォルダの設定"));
  setProperty("aq50DialogId", res::kDlgFileNameRule);

  // The default file name rule.
  auto* ruleGroup = new QGroupBox(tr("デフォルトファイル名の設定"), this);
  ruleGroup->setObjectName(ControlName(id::kRuleGroup));
  auto* ruleGrid = new QGridLayout(ruleGroup);
  rules_ = new QButtonGroup(this);
  int position = 0;
  for (const RuleRadio& radio : kRuleRadios) {
    // tr() searches the translation context of this class. The context written out in kRuleRadios
    // must stay the same name, or the labels remain untranslated.
    auto* button = new QRadioButton(tr(radio.text), ruleGroup);
    button->setObjectName(ControlName(radio.controlId));
    rules_->addButton(button, radio.rule);
    // Fills one column after the other: position 4 gives row 4 % 3 = 1 and column 4 / 3 = 1, the
    // middle of the right column.
    ruleGrid->addWidget(button, position % kRadiosPerColumn, position / kRadiosPerColumn);
    ++position;
  }
  // Checked before idToggled is connected: ChooseRule() would otherwise run now and write to
  // example_, which is not created yet. A rule without a radio leaves all of them unchecked.
  if (QAbstractButton* current = rules_->button(model_.rule())) current->setChecked(true);
  // Toggled rather than clicked, so that moving through the radios with the
  // arrow keys refreshes the example too.
  connect(rules_, &QButtonGroup::idToggled, this, [this](int rule, bool checked) {
    // Changing the rule signals twice, for the radio going off and for the one going on; only the
    // latter carries the new rule.
    if (checked) ChooseRule(rule);
  });

  auto* exampleLabel = new QLabel(tr("ファイル名の例"), this);
  exampleLabel->setObjectName(ControlName(id::kExampleLabel));
  example_ = new QLineEdit(this);
  example_->setObjectName(ControlName(id::kExample));
  example_->setReadOnly(true);
  exampleLabel->setBuddy(example_);
  example_->setText(model_.ExampleText());

  // The save folder of every listed logger.
  auto* folderGroup = new QGroupBox(tr("保存フォルダの設定"), this);
  folderGroup->setObjectName(ControlName(id::kFolderGroup));
  folders_ = new QTreeWidget(folderGroup);
  folders_->setObjectName(ControlName(id::kFolderList));
  folders_->setHeaderLabels({res::Text(kTextFolderColumnName), res::Text(kTextFolderColumnFolder),
                             res::Text(kTextFolderColumnId)});
  folders_->setRootIsDecorated(false);
  folders_->setUniformRowHeights(true);
  folders_->setAllColumnsShowFocus(true);
  folders_->setSelectionBehavior(QAbstractItemView::SelectRows);
  folders_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A stretched last column would take up the spare width, and accept() would then store that as
  // the column's width.
  folders_->header()->setStretchLastSection(false);
  for (int column = 0; column < kFolderColumnCount; ++column) {
    folders_->setColumnWidth(column, model_.ColumnWidth(column + 1));
  }
  folders_->setMinimumSize(folders_->fontMetrics().averageCharWidth() * 54, folders_->fontMetrics().height() * 7);
  // The rows have to be in place before the columns are fitted to their contents below.
  FillRows();
  // The name and ID columns never cut their header or rows (another language,
  // a larger font); the folder column keeps its stored width.
  for (const int column : {kColumnName, kColumnId}) {
    // Read first, because resizeColumnToContents() overwrites it. The larger width wins: stored 80
    // with contents of 95 gives 95, stored 120 stays 120. On OK the widened value is what gets
    // stored.
    const int stored = folders_->columnWidth(column);
    folders_->resizeColumnToContents(column);
    folders_->setColumnWidth(column, std::max(stored, folders_->columnWidth(column)));
  }
  // Room for the three columns side by side.
  int columns = 2 * folders_->frameWidth() + folders_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (int column = 0; column < kFolderColumnCount; ++column) columns += folders_->columnWidth(column);
  folders_->setMinimumWidth(std::max(folders_->minimumWidth(), columns));
  auto* chooseFolder = new QPushButton(tr("フォルダ選択..."), folderGroup);
  chooseFolder->setObjectName(ControlName(id::kChooseFolder));
  connect(chooseFolder, &QPushButton::clicked, this, &FileNameRuleDialog::ChooseFolder);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(ControlName(res::kIdOk));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(tr("キャンセル"), this);
  cancel->setObjectName(ControlName(res::kIdCancel));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* help = new QPushButton(tr("ヘルプ"), this);
  help->setObjectName(ControlName(id::kHelp));
  connect(help, &QPushButton::clicked, this, [this] { OpenHelp(ui_, res::kHelpFileNameRule); });

  auto* exampleRow = new QHBoxLayout;
  exampleRow->addWidget(exampleLabel);
  exampleRow->addWidget(example_, 1);

  auto* folderButtons = new QHBoxLayout;
  folderButtons->addStretch(1);
  folderButtons->addWidget(chooseFolder);
  auto* folderLayout = new QVBoxLayout(folderGroup);
  folderLayout->addWidget(folders_, 1);
  folderLayout->addLayout(folderButtons);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ruleGroup);
  layout->addLayout(exampleRow);
  layout->addWidget(folderGroup, 1);
  layout->addLayout(buttons);
}

// The model must have the new rule before ExampleText() is called, since that takes no rule of its
// own.
void FileNameRuleDialog::ChooseRule(int rule) {
  model_.SetRule(rule);
  example_->setText(model_.ExampleText());
}

void FileNameRuleDialog::FillRows() {
  folders_->clear();
  for (int row = 0; row < model_.RowCount(); ++row) {
    const FolderRow text = model_.Row(row);
    // Constructing the item with the tree as parent appends it and gives the tree ownership, so
    // clear() deletes it on the next fill.
    auto* item = new QTreeWidgetItem(folders_);
    SetCell(item, kColumnName, text.name);
    SetCell(item, kColumnFolder, text.folder);
    SetCell(item, kColumnId, text.idText);
  }
}

// Collects the selected rows by walking the tree from the top, so the indices reach the model in
// ascending order, whatever order the user clicked them in. The list may be empty.
void FileNameRuleDialog::ChooseFolder() {
  std::vector<int> selected;
  for (int row = 0; row < folders_->topLevelItemCount(); ++row) {
    if (folders_->topLevelItem(row)->isSelected()) selected.push_back(row);
  }
  // On false the cells keep their present text. On true the folder is read back from the model for
  // the selected rows only, which leaves the selection and scroll position alone.
  if (!model_.ChooseFolderForRows(ui_, selected)) return;
  for (const int row : selected) SetCell(folders_->topLevelItem(row), kColumnFolder, model_.Row(row).folder);
}

void FileNameRuleDialog::accept() {
  // Takes the widths as the user left them. This has to come before Store(); on Cancel they are
  // dropped with the dialog.
  for (int column = 0; column < kFolderColumnCount; ++column) {
    model_.SetColumnWidth(column + 1, folders_->columnWidth(column));
  }
  model_.Store();
  QDialog::accept();
}

}  // namespace aq50::ui
