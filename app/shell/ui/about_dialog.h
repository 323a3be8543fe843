// The About box "バージョン情報".
#pragma once

#include <QDialog>

namespace aq50::ui {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  // The version line as the box shows it.
  static QString VersionLine();
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace aq50::ui
