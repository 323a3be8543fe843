// The main window's commands: their texts in the main menu, the context menus
// and the toolbar, when each is enabled, the selection rule applied before its
// dialog opens, the menu layouts, and the router that runs a command's handler.
//
// A command is enabled only when the window has registered a handler for it;
// a dialog that is not built yet is shown as the menus say and stays greyed.
// Wiring one is one Register() line in the window.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "user_interface.h"

namespace aq50::commands {

// What the enabled state of a command depends on.
enum class EnableRule {
  Always,
  NotBusy,               // greyed while a download runs
  NotBusyWithSelection,  // and at least one logger selected (auto-select applies)
  NotBusyWithFileName,   // and the download tab's file name box is not empty
};

// The window's state the enable rules look at.
struct CommandState {
  bool busy = false;          // the download session's download-running flag
  bool scanning = false;      // a device poll or a full search runs
  bool hasSelection = false;  // a logger is selected, or exactly one is listed
  bool hasFileName = false;   // the download tab shows a file name
};

struct CommandInfo {
  int id = 0;
  QString menuText;     // in the main menu, with its accelerator ("グラフを開く(&T)")
  QString contextText;  // in the context menus; empty when it has none there
  EnableRule rule = EnableRule::Always;
  QString toolTip;      // toolbar tip and status-bar prompt
};

// Every command of the window; nullptr for an unknown id.
const CommandInfo* FindCommand(int id);
const std::vector<CommandInfo>& AllCommands();

// Whether the rule lets the command run in this state.
bool RuleAllows(EnableRule rule, const CommandState& state);

// Menu layouts: command ids in order, 0 for a separator.
struct MenuLayout {
  QString title;
  std::vector<int> items;
};
// The main menu: ファイル, 表示, 通信, 設定, ヘルプ.
const std::vector<MenuLayout>& MainMenu();
// The device list's context menu.
const std::vector<int>& DeviceListContextMenu();
// The toolbar's buttons in order, 0 for a separator.
const std::vector<int>& ToolbarButtons();

// The selection rules the dialog commands apply before their dialog opens.
enum class SelectionRule {
  MonitorAtLeastOne,      // none: "モニタする機器を選択してください。"
  SetAtLeastOneConfirm,   // none: "設定する機器を選択してください。"; more than one: the Yes/No question
  SetAtLeastOne,          // none: "設定する機器を選択してください。"
  SetExactlyOne,          // not one: "設定する機器を1台のみ選択してください。"
  AdjustExactlyOne,       // not one: "調整する機器を１台のみ選択してください。"
};
// True when the command may go on with this many selected loggers; otherwise
// the rule's message has been shown (or the user answered No).
bool CheckSelection(SelectionRule rule, int selectedCount, UserInterface& ui);

// Runs the handlers the window registered.
class CommandRouter {
 public:
  using Handler = std::function<void()>;
  using StateProvider = std::function<CommandState()>;

  explicit CommandRouter(StateProvider state) : state_(std::move(state)) {}

  void Register(int id, Handler handler) {
    handlers_[id] = std::move(handler);
    if (wiringChanged_) wiringChanged_();
  }
  // Called after every registration: a newly wired command may be enabled now.
  void SetWiringObserver(std::function<void()> observer) { wiringChanged_ = std::move(observer); }
  bool IsWired(int id) const { return handlers_.count(id) != 0; }
  // Wired, known and allowed by its rule in the current state.
  bool IsEnabled(int id) const;
  // The same in a state the caller took once for many commands.
  bool IsEnabled(int id, const CommandState& state) const;
  // Runs the handler when the command is enabled; false when it did not run.
  bool Execute(int id);

 private:
  StateProvider state_;
  std::map<int, Handler> handlers_;
  std::function<void()> wiringChanged_;
};

}  // namespace aq50::commands
