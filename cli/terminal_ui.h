// The user-interface seam on a terminal. The core's notices and failure
// reports are worded in the tool's English, kept and, with --verbose, printed
// on stderr as they come; the tool reports outcomes in its own words.
// Nobody can answer a question here, so every question gets its safe answer:
// OK/Cancel is cancelled, Yes/No is no, and every dialog is cancelled.
#pragma once

#include <QString>
#include <QStringList>

#include "user_interface.h"

namespace aq50::cli {

class TerminalUi final : public UserInterface {
 public:
  explicit TerminalUi(bool echo) : echo_(echo) {}

  MessageAnswer ShowMessage(const Notice& notice, MessageIcon icon, MessageButtons buttons) override;
  void ShowFailureReport(const FailureReport& report) override;
  std::optional<QString> ChooseFolder(const QString& initialPath) override;
  std::optional<QString> ChooseOpenFile(const QString& initialPath, const QString& filter) override;

  // What the core told, in English, in the order it came.
  const QStringList& messages() const { return messages_; }

 protected:
  std::optional<QString> ShowSaveDialog(const QString& suggestedPath, const QString& filter,
                                        const QString& defaultSuffix) override;

 private:
  void Tell(QString english, MessageAnswer answer);

  bool echo_;
  QStringList messages_;
};

}  // namespace aq50::cli
