// The download detail dialog "記録データ吸い上げ詳細設定": auto
// graph and whether a download asks for the file name. Both are read from the
// store when the dialog opens and written back on OK; the download tab then
// takes them over through the accessors.
#pragma once

#include <QDialog>

#include "detail_download_model.h"

class QButtonGroup;
class QCheckBox;

namespace aq50::ui {

class DownloadDetailsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DownloadDetailsDialog(QWidget* parent = nullptr);

  // The values as stored by OK ("ExecGraph", "DownloadNameWay").
  bool autoGraph() const { return model_.autoGraph(); }
  qint32 execGraph() const { return model_.execGraph(); }
  qint32 nameWay() const { return model_.nameWay(); }

  void accept() override;

 private:
  DetailDownloadModel model_;
  QCheckBox* autoGraph_;
  QButtonGroup* nameWays_;
};

}  // namespace aq50::ui
