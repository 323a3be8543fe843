/*
 * Makes the version and notice labels and passes them to FillAboutBox, which supplies the title,
 * icon, OK button and layout around them.
 */
#include "about_dialog.h"

#include <QLabel>

#include "about_box.h"
#include "ids.h"

namespace aq50::ui {

QString AboutDialog::VersionLine() { return "Tavlo for Windows Version 1.03"; }

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  auto* version = new QLabel(VersionLine(), this);
  version->setObjectName("versionLine");
  auto* notice = new QLabel(tr("AQ-50 CO2 データロガー用 PC ソフトウェア (Linux 版)"), this);
  FillAboutBox(*this, res::kDlgAbout, {version, notice});
}

}  // namespace aq50::ui
