// Controls of the device-settings dialogs carry their resource id as object
// name ("c1130") and a name for assistive technology. Every one of these
// dialogs ends with the same row: "設定送信", "閉じる" and "ヘルプ".
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

#include "ids.h"
#include "user_interface.h"
#include "help_pages.h"

namespace aq50::ui {

template <typename W>
W* Named(W* widget, int controlId, const QString& accessible) {
  widget->setObjectName(QStringLiteral("c%1").arg(controlId));
  widget->setAccessibleName(accessible);
  return widget;
}

// The send, close and help buttons, right-aligned in one row, each under its
// control id. "閉じる" under the OK id accepts the dialog, under the Cancel id
// rejects it; "ヘルプ" opens the help topic. The caller connects "設定送信".
struct SendRow {
  QPushButton* send = nullptr;
  QPushButton* close = nullptr;
  QPushButton* help = nullptr;
  QHBoxLayout* layout = nullptr;
};
inline SendRow MakeSendRow(QDialog* dialog, UserInterface& ui, int sendId, int closeId, int helpId, int helpTopic) {
  SendRow row;
  const QString send = QCoreApplication::translate("aq50::ui::SendRow", "設定送信");
  const QString close = QCoreApplication::translate("aq50::ui::SendRow", "閉じる");
  const QString help = QCoreApplication::translate("aq50::ui::SendRow", "ヘルプ");
  row.send = Named(new QPushButton(send, dialog), sendId, send);
  row.close = Named(new QPushButton(close, dialog), closeId, close);
  row.help = Named(new QPushButton(help, dialog), helpId, help);
  QObject::connect(row.close, &QPushButton::clicked, dialog,
                   closeId == res::kIdOk ? &QDialog::accept : &QDialog::reject);
  QObject::connect(row.help, &QPushButton::clicked, dialog, [&ui, helpTopic] { OpenHelp(ui, helpTopic); });
  row.layout = new QHBoxLayout;
  row.layout->addStretch(1);
  row.layout->addWidget(row.send);
  row.layout->addWidget(row.close);
  row.layout->addWidget(row.help);
  return row;
}

}  // namespace aq50::ui
