// The About box "バージョン情報".
#pragma once

#include <QDialog>

namespace aq50::ui {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  // The version line as the box shows it.
  static QString VersionLine();
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace aq50::ui
