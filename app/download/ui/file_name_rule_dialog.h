// The file name and folder dialog "ファイル名とフォルダの設定":
// the default file name rule with its example, and the save folder of each
// listed logger. It edits a copy of the device list; after OK the caller
// takes the copy's folders over (TakeOverSaveFolders).
#pragma once

#include <QDialog>

#include "device_list.h"
#include "file_name_rule_model.h"
#include "user_interface.h"

class QButtonGroup;
class QLineEdit;
class QTreeWidget;

namespace aq50::ui {

class FileNameRuleDialog : public QDialog {
  Q_OBJECT

 public:
  // Messages, the folder browser and help go through ui, which must outlive
  // the dialog.
  FileNameRuleDialog(const DeviceList& devices, UserInterface& ui, QWidget* parent = nullptr);

  // The edited copy of the device list.
  const DeviceList& devices() const { return model_.devices(); }
  int rule() const { return model_.rule(); }

  void accept() override;

 private:
  void ChooseRule(int rule);
  void ChooseFolder();
  void FillRows();

  FileNameRuleModel model_;
  UserInterface& ui_;
  QButtonGroup* rules_;
  QLineEdit* example_;
  QTreeWidget* folders_;
};

}  // namespace aq50::ui
