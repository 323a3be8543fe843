/*
 * Runs the save dialog's ask-again loop on top of a front end's own dialogs, and plays a front end
 * from prepared answers. ChooseSaveFile calls the virtual ShowSaveDialog and ShowMessage, so the
 * scripted class goes through the same loop as a real one. The scripted methods log what they were
 * asked, and those that return an answer then take the front entry of their queue, so a test fills
 * each queue in call order.
 */
#include "user_interface.h"

#include <QFileInfo>

#include "string_table.h"
#include "text_ids.h"

namespace aq50 {

namespace {
// The next scripted dialog answer; cancelled when none is left.
std::optional<QString> TakeAnswer(std::deque<std::optional<QString>>& queue) {
  if (queue.empty()) return std::nullopt;
  // The answer is copied out before pop_front destroys it. A queued nullopt is a scripted cancel
  // and is used up like any other entry.
  const bool chosen = queue.front().has_value();
  const QString path = chosen ? *queue.front() : QString();
  queue.pop_front();
  if (!chosen) return std::nullopt;
  return path;
}
}  // namespace

QString WithDefaultSuffix(const QString& path, const QString& defaultSuffix) {
  // Any suffix counts, not just the default one: "run.5" stays "run.5".
  if (defaultSuffix.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + defaultSuffix;
}

std::optional<QString> UserInterface::ChooseSaveFile(const QString& suggestedPath, const QString& filter,
                                                     const QString& defaultSuffix) {
  QString start = suggestedPath;
  for (;;) {
    const std::optional<QString> typed = ShowSaveDialog(start, filter, defaultSuffix);
    if (!typed) return std::nullopt;
    const QString path = WithDefaultSuffix(*typed, defaultSuffix);
    const QFileInfo file(path);
    // A folder of that name is no file to replace; writing there fails and
    // says so.
    if (!file.exists() || file.isDir()) return path;
    const Notice question(kTextReplaceFile, file.fileName());
    if (ShowMessage(question, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes) return path;
    start = path;
  }
}

void ScriptedUserInterface::ShowFailureReport(const FailureReport& report) {
  // Takes nothing from answers, so a failure report does not shift the replies meant for messages.
  messages.push_back({RenderFailureReport(report), MessageIcon::Warning, MessageButtons::Ok, {}, report});
}

MessageAnswer ScriptedUserInterface::ShowMessage(const Notice& notice, MessageIcon icon, MessageButtons buttons) {
  messages.push_back({RenderNotice(notice), icon, buttons, notice, std::nullopt});
  if (!answers.empty()) {
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (buttons) {
    case MessageButtons::YesNo:
      return MessageAnswer::Yes;
    case MessageButtons::YesNoDefaultNo:
      return MessageAnswer::No;
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
      break;
  }
  return MessageAnswer::Ok;
}

std::optional<QString> ScriptedUserInterface::ChooseFolder(const QString& initialPath) {
  dialogs.push_back({initialPath, {}, {}});
  return TakeAnswer(folderAnswers);
}

std::optional<QString> ScriptedUserInterface::ChooseOpenFile(const QString& initialPath, const QString& filter) {
  dialogs.push_back({initialPath, filter, {}});
  return TakeAnswer(openAnswers);
}

std::optional<QString> ScriptedUserInterface::ShowSaveDialog(const QString& suggestedPath, const QString& filter,
                                                            const QString& defaultSuffix) {
  // Logged once per opening: after a No the next entry carries the full name as its initial path.
  dialogs.push_back({suggestedPath, filter, defaultSuffix});
  return TakeAnswer(saveAnswers);
}

}  // namespace aq50
