// "現在値モニタ": one logger's live readings with the time of the last
// reading and the highest and lowest values, in a small window of its own.
// The session behind it reads, keeps the state and writes the exchange file;
// the window shows that state and forwards the buttons.
//
// Closing hides the window at once. Events keep flowing while the logger is
// read, so a close can arrive in the middle of a read: the window is then
// deleted only after the read has returned.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "monitor_session.h"
#include "monitor_settings_dialog.h"
#include "user_interface.h"

class QFrame;
class QLabel;

namespace aq50::ui {

class MonitorWindow : public QWidget {
  Q_OBJECT

 public:
  // Opens on a copy of the entry. The window is a top-level window owned by
  // parent, and deletes itself when closed.
  MonitorWindow(const DeviceEntry& entry, device::DeviceAccess& access, const DeviceList& list, UserInterface& ui,
                QWidget* parent = nullptr, monitor::MonitorSession::Environment environment = {});
  ~MonitorWindow() override;

  monitor::MonitorSession& session() { return *session_; }
  // The settings dialog is made through this, so a test can reach it.
  using DialogHook = std::function<void(MonitorSettingsDialog&)>;
  void SetSettingsDialogHook(DialogHook hook) { dialogHook_ = std::move(hook); }

  void OpenSettings();
  void ClearExtremes();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyState();
  void DeleteWhenIdle();

  monitor::MonitorSession* session_;
  UserInterface& ui_;
  DialogHook dialogHook_;
  bool closing_ = false;
  int modal_ = 0;  // dialogs of this window open further up the stack
  QFrame* panel_;
  std::array<QLabel*, monitor::kChannels> labels_{};
  std::array<QLabel*, monitor::kChannels> values_{};
  std::array<QLabel*, monitor::kChannels> units_{};
  QLabel* time_;
  QLabel* highest_;
  QLabel* lowest_;
  QLabel* timerMessage_;
};

}  // namespace aq50::ui
