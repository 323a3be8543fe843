/*
 * Shows the program's messages and file dialogs with Qt's own dialogs and turns the results into
 * plain answers. Notices and failure reports are first rendered to text, then both go through
 * ShowText, which builds the box and maps the clicked button to an answer. The choosers return a
 * path, or no value when the user cancels. Each dialog is modal, so a call returns only after the
 * user has closed it.
 */
#include "qt_user_interface.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "string_table.h"
#include "text_ids.h"

namespace aq50::ui {
namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// Dialogs belong to the parent's top-level window, or else to the active one. With neither, the
// result is null and the dialog opens without an owner.
QWidget* QtUserInterface::Owner() const {
  if (parent_) return parent_->window();
  return QApplication::activeWindow();
}

MessageAnswer QtUserInterface::ShowMessage(const Notice& notice, MessageIcon icon, MessageButtons buttons) {
  return ShowText(RenderNotice(notice), icon, buttons);
}

void QtUserInterface::ShowFailureReport(const FailureReport& report) {
  ShowText(RenderFailureReport(report), MessageIcon::Warning, MessageButtons::Ok);
}

MessageAnswer QtUserInterface::ShowText(const QString& text, MessageIcon icon, MessageButtons buttons) {
  // No standard buttons are requested, because the buttons are added below with their own labels.
  QMessageBox box(ToQt(icon), res::Text(kTextTitle), text, QMessageBox::NoButton, Owner());
  QPushButton* first = nullptr;
  QPushButton* second = nullptr;
  switch (buttons) {
    case MessageButtons::Ok:
      first = box.addButton("OK", QMessageBox::AcceptRole);
      break;
    case MessageButtons::OkCancel:
      first = box.addButton("OK", QMessageBox::AcceptRole);
      second = box.addButton(QCoreApplication::translate("aq50::ui::QtUserInterface", "キャンセル"), QMessageBox::RejectRole);
      break;
    // Both kinds show the same buttons and differ only in which one Enter presses.
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
      first = box.addButton(QCoreApplication::translate("aq50::ui::QtUserInterface", "はい(&Y)"), QMessageBox::YesRole);
      second = box.addButton(QCoreApplication::translate("aq50::ui::QtUserInterface", "いいえ(&N)"), QMessageBox::NoRole);
      break;
  }
  box.setDefaultButton(buttons == MessageButtons::YesNoDefaultNo ? second : first);
  // Escape or closing the box then counts as the second button, so it answers Cancel or No. With a
  // lone OK button, Qt takes that one for Escape by itself.
  if (second != nullptr) box.setEscapeButton(second);
  box.exec();
  // Escape in a Yes/No box reports the second button as clicked, so this is false and the answer
  // is No.
  const bool firstChosen = box.clickedButton() == first || (second == nullptr);
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
      return firstChosen ? MessageAnswer::Ok : MessageAnswer::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
      return firstChosen ? MessageAnswer::Yes : MessageAnswer::No;
  }
  return MessageAnswer::Ok;
}

std::optional<QString> QtUserInterface::ChooseFolder(const QString& initialPath) {
  const QString path = QFileDialog::getExistingDirectory(Owner(), QString(), initialPath);
  // Qt reports a cancelled choice as an empty path.
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> QtUserInterface::ChooseOpenFile(const QString& initialPath, const QString& filter) {
  QFileDialog dialog(Owner(), QString(), initialPath, QtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // This mode admits a single existing file, so the first entry is the whole selection.
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  return files.front();
}

std::optional<QString> QtUserInterface::ShowSaveDialog(const QString& suggestedPath, const QString& filter,
                                                      const QString& defaultSuffix) {
  QFileDialog dialog(Owner(), QString(), suggestedPath, QtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Unlike the open dialog, this accepts a name that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The suffix is added to a name typed without one: "log" with the suffix "csv" comes back as
  // "log.csv".
  dialog.setDefaultSuffix(defaultSuffix);
  // The question about an existing file is asked by ChooseSaveFile, about the
  // name with its suffix; a native dialog would ask about the name as typed.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.selectFile(suggestedPath);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  return files.front();
}

QString QtFileFilter(const QString& pairs) {
  // "CSV (*.csv)|*.csv|All (*.*)|*.*||" splits into six parts. Parts 0 and 2 are kept, the empty
  // part 4 ends the loop, and the result is "CSV (*.csv);;All (*.*)". Qt reads the patterns from
  // the parentheses, so a description without them would lose its pattern. A last description with
  // no partner is left out.
  const QStringList parts = pairs.split('|');
  QStringList lines;
  // Pairs of description and pattern; the description already names the pattern.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    lines << parts[i];
  }
  return lines.join(";;");
}

}  // namespace aq50::ui
