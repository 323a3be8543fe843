// The user-interface seam on a terminal. The core's notices and failure
// reports are worded in the tool's English, kept and, with --verbose, printed
// on stderr as they come; the tool reports outcomes in its own words.
// Nobody can answer a question here, so every question gets its safe answer:
// OK/Cancel is cancelled, Yes/No is no, and every dialog is cancelled.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "user_interface.h"

namespace aq50::cli {

// True when a person can answer: standard input and standard error are a terminal.
bool CanAsk();
// Asks on stderr "<question> [y/N] " and reads the answer from standard input;
// only "y" or "yes" (any case) is yes.
bool AskYesNo(const QString& question);
// Shows the text on stderr and waits until Enter is pressed (or input ends).
void WaitForEnter(const QString& text);

class TerminalUi final : public UserInterface {
 public:
  explicit TerminalUi(bool echo) : echo_(echo) {}

  MessageAnswer ShowMessage(const Notice& notice, MessageIcon icon, MessageButtons buttons) override;
  void ShowFailureReport(const FailureReport& report) override;
  std::optional<QString> ChooseFolder(const QString& initialPath) override;
  std::optional<QString> ChooseOpenFile(const QString& initialPath, const QString& filter) override;

  // What the core told, in English, in the order it came.
  const QStringList& messages() const { return messages_; }
  // Called with every message before it is answered: a command that expects
  // one (a step the user must take) can stop there and wait for the user.
  void SetMessageHook(std::function<void(const Notice& notice)> hook) { hook_ = std::move(hook); }

 protected:
  std::optional<QString> ShowSaveDialog(const QString& suggestedPath, const QString& filter,
                                        const QString& defaultSuffix) override;

 private:
  void Tell(QString english, MessageAnswer answer);

  bool echo_;
  QStringList messages_;
  std::function<void(const Notice& notice)> hook_;
};

}  // namespace aq50::cli
