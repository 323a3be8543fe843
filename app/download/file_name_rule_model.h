// What the file name and folder dialog edits, without the
// widgets: the name rule with its example, one row per listed logger with its
// save folder, the folder choice for the selected rows, the widths of the
// folder list's three columns, and what OK stores.
//
// The dialog works on a copy of the device list: nothing reaches the caller's
// list or the settings store before OK, so a cancelled dialog leaves both as
// they were.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <iterator>
#include <vector>

#include "device_list.h"
#include "download_prefs.h"
#include "user_interface.h"
#include "window_prefs.h"
#include "text_ids.h"

namespace aq50 {

inline constexpr int kFolderColumnCount = static_cast<int>(std::size(WindowPrefs::kFolderColumns));

// One row of the folder list, as the list shows it.
struct FolderRow {
  QString name;    // the logger name, decoded
  QString folder;  // its save folder
  QString idText;  // "%08X"
};

class FileNameRuleModel {
 public:
  // Copies the list and reads "FilenameRule" and the "FolderColumn" widths.
  // A logger whose entry holds no folder gets the one SaveFolderFor gives, so
  // OK never stores an empty folder.
  explicit FileNameRuleModel(const DeviceList& devices);

  // The rule as stored (0-5; another stored value is kept as it is and then
  // matches no radio and gives no example until a rule is chosen).
  int rule() const { return rule_; }
  void SetRule(int rule) { rule_ = rule; }
  // The example name for the current rule: kTextExampleDeviceName and kTextExampleId as the logger
  // name and the ID text, at the given time (seconds since 1970) or now.
  QString ExampleText(qint64 time) const;
  QString ExampleText() const;

  int RowCount() const { return static_cast<int>(devices_.size()); }
  FolderRow Row(int row) const;
  // The edited copy of the device list.
  const DeviceList& devices() const { return devices_; }

  // Button 1048 for the selected rows (indices into the list; invalid ones
  // are ignored): asks through ChooseSaveFolderForRows and, when a folder
  // comes back, makes it the folder of every selected row. True when the
  // rows changed.
  bool ChooseFolderForRows(UserInterface& ui, const std::vector<int>& selectedRows);

  // Width of a 1-based column (1 name, 2 folder, 3 ID); 0 outside 1-3.
  qint32 ColumnWidth(int column) const;
  void SetColumnWidth(int column, qint32 width);

  // OK: "FilenameRule", "SaveFolder" for every listed logger, and the three
  // column widths.
  void Store() const;

 private:
  DeviceList devices_;
  int rule_ = DownloadPrefs::kFileNameRule.fallback;
  std::array<qint32, kFolderColumnCount> widths_{};
};

// The caller's side of OK: every logger of target that the edited list also
// holds (matched by ID) takes over the edited save folder. Loggers that came
// or went while the dialog was open are left alone.
void TakeOverSaveFolders(const DeviceList& edited, DeviceList& target);

}  // namespace aq50
