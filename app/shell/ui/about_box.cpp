/*
 * Lays out a dialog supplied by the caller: icon, text column and OK button sit side by side in
 * one row. The widgets and layouts all end up owned by the box, so the caller has nothing to free.
 */
#include "about_box.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "icons.h"

namespace aq50::ui {

void FillAboutBox(QDialog& box, int dialogId, const QList<QLabel*>& lines, const QString& iconAccessibleName) {
  box.setWindowTitle(QCoreApplication::translate("aq50::ui::AboutDialog", "バージョン情報"));
  box.setProperty("aq50DialogId", dialogId);
  auto* icon = new QLabel(&box);
  icon->setPixmap(AppIcon().pixmap(48, 48));
  if (!iconAccessibleName.isEmpty()) icon->setAccessibleName(iconAccessibleName);
  auto* ok = new QPushButton("OK", &box);
  ok->setObjectName("ok");
  ok->setAccessibleName("OK");
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  for (QLabel* line : lines) texts->addWidget(line);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(texts, 1);
  row->addWidget(ok, 0, Qt::AlignTop);
  // Installing the outer layout on the box also gives it the line labels as children, whatever
  // parent they had before.
  auto* layout = new QVBoxLayout(&box);
  layout->addLayout(row);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace aq50::ui
