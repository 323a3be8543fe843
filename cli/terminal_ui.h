// The user-interface seam on a terminal. The core's messages (texts of the
// string table, meant for a message box) are kept and, with --verbose,
// printed on stderr as they come, in the tool's English; the tool reports
// outcomes in its own words.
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

  MessageAnswer ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons) override;
  std::optional<QString> ChooseFolder(const QString& initialPath) override;
  std::optional<QString> ChooseOpenFile(const QString& initialPath, const QString& filter) override;

  const QStringList& messages() const { return messages_; }

 protected:
  std::optional<QString> ShowSaveDialog(const QString& suggestedPath, const QString& filter,
                                        const QString& defaultSuffix) override;

 private:
  bool echo_;
  QStringList messages_;
};

}  // namespace aq50::cli
