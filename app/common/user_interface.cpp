#include "user_interface.h"

namespace aq50 {

namespace {
// The next scripted dialog answer; cancelled when none is left.
std::optional<QString> TakeAnswer(std::deque<std::optional<QString>>& queue) {
  if (queue.empty()) return std::nullopt;
  const bool chosen = queue.front().has_value();
  const QString path = chosen ? *queue.front() : QString();
  queue.pop_front();
  if (!chosen) return std::nullopt;
  return path;
}
}  // namespace

MessageAnswer ScriptedUserInterface::ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons) {
  messages.push_back({text, icon, buttons});
  if (!answers.empty()) {
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

std::optional<QString> ScriptedUserInterface::ChooseFolder(const QString& initialPath) {
  dialogs.push_back({initialPath, {}});
  return TakeAnswer(folderAnswers);
}

std::optional<QString> ScriptedUserInterface::ChooseSaveFile(const QString& suggestedPath, const QString& filter) {
  dialogs.push_back({suggestedPath, filter});
  return TakeAnswer(saveAnswers);
}

}  // namespace aq50
