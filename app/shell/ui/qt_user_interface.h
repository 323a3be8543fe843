// The user interface of the core on the screen: message boxes with the
// program's title and Japanese buttons, the folder browser and the open and
// save dialogs.
#pragma once

#include <QPointer>
#include <QWidget>

#include "user_interface.h"

namespace aq50::ui {

class QtUserInterface final : public UserInterface {
 public:
  // Dialogs are owned by the parent's window (the active window when none).
  explicit QtUserInterface(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  MessageAnswer ShowMessage(const Notice& notice, MessageIcon icon, MessageButtons buttons) override;
  void ShowFailureReport(const FailureReport& report) override;
  std::optional<QString> ChooseFolder(const QString& initialPath) override;
  std::optional<QString> ChooseOpenFile(const QString& initialPath, const QString& filter) override;

 protected:
  std::optional<QString> ShowSaveDialog(const QString& suggestedPath, const QString& filter,
                                        const QString& defaultSuffix) override;

 private:
  QWidget* Owner() const;
  MessageAnswer ShowText(const QString& text, MessageIcon icon, MessageButtons buttons);
  QPointer<QWidget> parent_;
};

// Turns a filter in the form "Tavlo Data (*.thc)|*.thc||" into Qt's form
// "Tavlo Data (*.thc)"; several pairs become lines joined with ";;".
QString QtFileFilter(const QString& pairs);

}  // namespace aq50::ui
