#include "file_name_rule_model.h"

#include <QDateTime>
#include <QStringList>

#include "app_settings.h"
#include "device_access.h"
#include "file_naming.h"
#include "string_table.h"
#include "text_codec.h"

namespace aq50 {

FileNameRuleModel::FileNameRuleModel(const DeviceList& devices) : devices_(devices) {
  AppSettings settings;
  qint32 rule = kFileNameRuleIdDate;
  settings.ExchangeFileNameRule(kSettingsRead, rule);
  rule_ = rule;
  const QString section = QString::fromLatin1(kSectionFolderColumn);
  for (int column = 1; column <= kFolderColumnCount; ++column) {
    qint32 width = DefaultColumnWidth(section, column);
    settings.ExchangeFolderColumnWidth(kSettingsRead, column, width);
    widths_[column - 1] = width;
  }
  for (DeviceEntry& entry : devices_) {
    if (entry.SaveFolder().isEmpty()) entry.SetSaveFolder(SaveFolderFor(device::LoggerIdText(entry.serial)));
  }
}

QString FileNameRuleModel::ExampleText(qint64 time) const {
  return MakeFileName(rule_, text::ToShiftJis(res::Text(kTextExampleDeviceName)), res::Text(kTextExampleId), time);
}

QString FileNameRuleModel::ExampleText() const { return ExampleText(QDateTime::currentSecsSinceEpoch()); }

FolderRow FileNameRuleModel::Row(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  const DeviceEntry& entry = devices_[static_cast<size_t>(row)];
  return {text::FromShiftJis(entry.DeviceNameBytes()), entry.SaveFolder(), device::LoggerIdText(entry.serial)};
}

bool FileNameRuleModel::ChooseFolderForRows(UserInterface& ui, const std::vector<int>& selectedRows) {
  std::vector<size_t> rows;
  QStringList folders;
  for (const int row : selectedRows) {
    if (row < 0 || row >= RowCount()) continue;
    rows.push_back(static_cast<size_t>(row));
    folders.append(devices_[rows.back()].SaveFolder());
  }
  const std::optional<QString> folder = ChooseSaveFolderForRows(ui, folders);
  if (!folder) return false;
  bool changed = false;
  for (const size_t row : rows) changed = devices_[row].SetSaveFolder(*folder) || changed;
  return changed;
}

qint32 FileNameRuleModel::ColumnWidth(int column) const {
  if (column < 1 || column > kFolderColumnCount) return 0;
  return widths_[static_cast<size_t>(column - 1)];
}

void FileNameRuleModel::SetColumnWidth(int column, qint32 width) {
  if (column < 1 || column > kFolderColumnCount) return;
  widths_[static_cast<size_t>(column - 1)] = width;
}

void FileNameRuleModel::Store() const {
  AppSettings settings;
  qint32 rule = rule_;
  settings.ExchangeFileNameRule(kSettingsWrite, rule);
  for (const DeviceEntry& entry : devices_) {
    QString folder = entry.SaveFolder();
    settings.ExchangeSaveFolder(kSettingsWrite, device::LoggerIdText(entry.serial), folder);
  }
  for (int column = 1; column <= kFolderColumnCount; ++column) {
    qint32 width = widths_[static_cast<size_t>(column - 1)];
    settings.ExchangeFolderColumnWidth(kSettingsWrite, column, width);
  }
}

void TakeOverSaveFolders(const DeviceList& edited, DeviceList& target) {
  for (DeviceEntry& entry : target) {
    if (const DeviceEntry* source = edited.Find(entry.serial)) entry.SetSaveFolder(source->SaveFolder());
  }
}

}  // namespace aq50
