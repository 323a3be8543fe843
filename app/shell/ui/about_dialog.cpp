#include "about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "icons.h"
#include "ids.h"

namespace aq50::ui {

QString AboutDialog::VersionLine() { return "Tavlo for Windows Version 1.03"; }

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("バージョン情報");
  setProperty("aq50DialogId", res::kDlgAbout);
  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(48, 48));
  auto* version = new QLabel(VersionLine(), this);
  version->setObjectName("versionLine");
  auto* notice = new QLabel("AQ-50 CO2 データロガー用 PC ソフトウェア (Linux 版)", this);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(version);
  texts->addWidget(notice);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(texts, 1);
  row->addWidget(ok, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace aq50::ui
