/*
 * Answers the core at once, without reading any input. ShowMessage picks the answer from the
 * button set and hands it to Tell with the English wording; ShowFailureReport goes through Tell as
 * well. The dialogs print directly, so their requests do not appear in messages().
 */
#include "terminal_ui.h"

#include "core_messages.h"
#include "output.h"

namespace aq50::cli {

MessageAnswer TerminalUi::ShowMessage(const Notice& notice, MessageIcon icon, MessageButtons buttons) {
  (void)icon;
  // Stands when the buttons offer no choice to decline.
  MessageAnswer answer = MessageAnswer::Ok;
  if (buttons == MessageButtons::OkCancel) answer = MessageAnswer::Cancel;
  if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoDefaultNo) answer = MessageAnswer::No;
  Tell(EnglishNotice(notice), answer);
  return answer;
}

void TerminalUi::ShowFailureReport(const FailureReport& report) {
  Tell(EnglishFailureReport(report), MessageAnswer::Ok);
}

void TerminalUi::Tell(QString english, MessageAnswer answer) {
  // Kept before the echo test and the edits below, so messages() holds the plain wording even when
  // nothing is printed.
  messages_.append(english);
  if (!echo_) return;
  // Indents continuation lines so that a notice of several lines reads as one.
  english.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
  if (answer == MessageAnswer::Cancel) english += QStringLiteral(" [answered: cancel]");
  if (answer == MessageAnswer::No) english += QStringLiteral(" [answered: no]");
  PrintError(english);
}

std::optional<QString> TerminalUi::ChooseFolder(const QString& initialPath) {
  if (echo_) PrintError(QStringLiteral("a folder was asked for (%1); cancelled").arg(initialPath));
  return std::nullopt;
}

std::optional<QString> TerminalUi::ChooseOpenFile(const QString& initialPath, const QString& filter) {
  (void)filter;
  if (echo_) PrintError(QStringLiteral("a file to open was asked for (%1); cancelled").arg(initialPath));
  return std::nullopt;
}

std::optional<QString> TerminalUi::ShowSaveDialog(const QString& suggestedPath, const QString& filter,
                                                 const QString& defaultSuffix) {
  (void)filter, (void)defaultSuffix;
  if (echo_) PrintError(QStringLiteral("a file name was asked for (%1); cancelled").arg(suggestedPath));
  return std::nullopt;
}

}  // namespace aq50::cli
