// The seam between the application core and the person in front of it:
// message boxes and the file and folder dialogs. The main program implements
// it with Qt dialogs, the command-line tool with the terminal, and tests with
// ScriptedUserInterface, so every workflow runs without a screen.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace aq50 {

enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // Shows a message and returns the button the user pressed.
  virtual MessageAnswer ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons) = 0;
  // Folder browser opened at initialPath; nullopt when cancelled.
  virtual std::optional<QString> ChooseFolder(const QString& initialPath) = 0;
  // Save dialog with a suggested full path and a filter such as
  // "Tavlo Data (*.thc)|*.thc||"; nullopt when cancelled.
  virtual std::optional<QString> ChooseSaveFile(const QString& suggestedPath, const QString& filter) = 0;
};

// A user interface for tests: records what was shown and answers from queues.
// With an empty queue a message gets its first button (Ok or Yes) and a
// dialog is cancelled.
class ScriptedUserInterface final : public UserInterface {
 public:
  struct Shown {
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
  };
  struct Asked {
    QString initialPath;
    QString filter;  // empty for folders
  };

  MessageAnswer ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons) override;
  std::optional<QString> ChooseFolder(const QString& initialPath) override;
  std::optional<QString> ChooseSaveFile(const QString& suggestedPath, const QString& filter) override;

  std::vector<Shown> messages;
  std::vector<Asked> dialogs;
  std::deque<MessageAnswer> answers;
  std::deque<std::optional<QString>> folderAnswers;
  std::deque<std::optional<QString>> saveAnswers;
};

}  // namespace aq50
