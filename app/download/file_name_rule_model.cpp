/*
 * Gathers the name rule, the save folders and the column widths from the preferences into members.
 * Edits touch only these members, and Store writes them all back in one go. TakeOverSaveFolders
 * then carries the folders into another device list, matched by serial.
 */
#include "file_name_rule_model.h"

#include <QDateTime>
#include <QStringList>

#include "device_access.h"
#include "download_prefs.h"
#include "file_naming.h"
#include "string_table.h"
#include "text_codec.h"
#include "window_prefs.h"

namespace aq50 {

FileNameRuleModel::FileNameRuleModel(const DeviceList& devices) : devices_(devices) {
  rule_ = DownloadPrefs::fileNameRule();
  for (int column = 1; column <= kFolderColumnCount; ++column)
    widths_[column - 1] = WindowPrefs::columnWidth(WindowPrefs::Columns::Folder, column);
  for (DeviceEntry& entry : devices_) {
    if (entry.SaveFolder().isEmpty()) entry.SetSaveFolder(SaveFolderFor(device::LoggerIdText(entry.serial)));
  }
}

QString FileNameRuleModel::ExampleText(qint64 time) const {
  // The sample name is encoded to Shift-JIS because MakeFileName takes the name as bytes and
  // decodes it itself.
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
    // Stale indices are dropped here, so if none is left the folder list is empty and the user is
    // asked to select rows.
    if (row < 0 || row >= RowCount()) continue;
    rows.push_back(static_cast<size_t>(row));
    folders.append(devices_[rows.back()].SaveFolder());
  }
  const std::optional<QString> folder = ChooseSaveFolderForRows(ui, folders);
  if (!folder) return false;
  bool changed = false;
  // SetSaveFolder stands left of || so that it runs for every row; with changed first, the first
  // true would skip the rest.
  for (const size_t row : rows) changed = devices_[row].SetSaveFolder(*folder) || changed;
  return changed;
}

qint32 FileNameRuleModel::ColumnWidth(int column) const {
  if (column < 1 || column > kFolderColumnCount) return 0;
  // Columns count from 1 and the array from 0: column 3 reads widths_[2].
  return widths_[static_cast<size_t>(column - 1)];
}

void FileNameRuleModel::SetColumnWidth(int column, qint32 width) {
  if (column < 1 || column > kFolderColumnCount) return;
  widths_[static_cast<size_t>(column - 1)] = width;
}

void FileNameRuleModel::Store() const {
  DownloadPrefs::setFileNameRule(rule_);
  // Writes a folder for every device, including those the constructor filled in and nobody edited.
  for (const DeviceEntry& entry : devices_)
    DownloadPrefs::setSaveFolder(device::LoggerIdText(entry.serial), entry.SaveFolder());
  for (int column = 1; column <= kFolderColumnCount; ++column)
    WindowPrefs::setColumnWidth(WindowPrefs::Columns::Folder, column, widths_[static_cast<size_t>(column - 1)]);
}

void TakeOverSaveFolders(const DeviceList& edited, DeviceList& target) {
  for (DeviceEntry& entry : target) {
    // Find gives null for a serial the edited list lacks, and that entry keeps its folder.
    if (const DeviceEntry* source = edited.Find(entry.serial)) entry.SetSaveFolder(source->SaveFolder());
  }
}

}  // namespace aq50
