// The seam between the application core and the person in front of it:
// message boxes and the file and folder dialogs. The main program implements
// it with Qt dialogs, the command-line tool with the terminal, and tests with
// ScriptedUserInterface, so every workflow runs without a screen.
// The core hands over notices (a text id with its values) and failure
// reports, never finished sentences: each front end words them itself.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "notice.h"

namespace aq50 {

enum class MessageIcon { None, Information, Question, Warning, Error };
// YesNoDefaultNo is a question whose default button (Enter) is No: for steps
// that cannot be undone.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoDefaultNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // Shows a notice and returns the button the user pressed.
  virtual MessageAnswer ShowMessage(const Notice& notice, MessageIcon icon, MessageButtons buttons) = 0;
  // Shows the loggers one command failed with, once, after all of them were
  // handled: a warning with OK.
  virtual void ShowFailureReport(const FailureReport& report) = 0;
  // Folder browser opened at initialPath; nullopt when cancelled.
  virtual std::optional<QString> ChooseFolder(const QString& initialPath) = 0;
  // The open dialog: an existing file chosen in initialPath's folder with a
  // filter such as "Adjustment (*.adj)|*.adj||"; nullopt when cancelled.
  virtual std::optional<QString> ChooseOpenFile(const QString& initialPath, const QString& filter) = 0;

  // The save dialog as a whole: the file the user chose, or nullopt when
  // cancelled. The dialog opens at suggestedPath with a filter such as
  // "Tavlo Data (*.thc)|*.thc||". A name typed without a suffix gets
  // defaultSuffix ("thc"), and the question about replacing an existing file
  // is asked about that full name, the one that will be written: Yes takes
  // it, No goes back to the dialog with the name still in it.
  std::optional<QString> ChooseSaveFile(const QString& suggestedPath, const QString& filter,
                                        const QString& defaultSuffix);

 protected:
  // The dialog alone: the path as the user typed or picked it (made absolute
  // against the folder shown), nullopt when cancelled. The dialog itself asks
  // nothing about existing files; ChooseSaveFile does.
  virtual std::optional<QString> ShowSaveDialog(const QString& suggestedPath, const QString& filter,
                                                const QString& defaultSuffix) = 0;
};

// The path a save dialog answer stands for: the default suffix added when the
// file name has none ("lab" -> "lab.thc", "lab.dat" stays).
QString WithDefaultSuffix(const QString& path, const QString& defaultSuffix);

// A user interface for tests: records what was shown and answers from queues.
// With an empty queue a message gets its default button (Ok or Yes; No for
// YesNoDefaultNo) and a dialog is cancelled.
class ScriptedUserInterface final : public UserInterface {
 public:
  struct Shown {
    QString text;  // as the windows show it, in the string table's words
    MessageIcon icon;
    MessageButtons buttons;
    Notice notice;                         // what the core handed over
    std::optional<FailureReport> report;  // set for a failure report
  };
  struct Asked {
    QString initialPath;
    QString filter;         // empty for folders
    QString defaultSuffix;  // empty for folders
  };

  MessageAnswer ShowMessage(const Notice& notice, MessageIcon icon, MessageButtons buttons) override;
  void ShowFailureReport(const FailureReport& report) override;
  std::optional<QString> ChooseFolder(const QString& initialPath) override;
  std::optional<QString> ChooseOpenFile(const QString& initialPath, const QString& filter) override;

  std::vector<Shown> messages;
  std::vector<Asked> dialogs;
  std::deque<MessageAnswer> answers;
  std::deque<std::optional<QString>> folderAnswers;
  // What the user types in the save dialog, one answer per time it opens.
  std::deque<std::optional<QString>> saveAnswers;
  // The file the user picks in the open dialog, one answer per time it opens.
  std::deque<std::optional<QString>> openAnswers;

 protected:
  std::optional<QString> ShowSaveDialog(const QString& suggestedPath, const QString& filter,
                                        const QString& defaultSuffix) override;
};

}  // namespace aq50
