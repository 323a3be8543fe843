/*
 * Keeps the window's commands in one table and decides from it what may run. The menu and toolbar
 * layouts refer to commands by id only, so texts and rules stay in the table. For an id the router
 * joins its table entry, its registered handler and the current CommandState, and Execute repeats
 * that check just before it calls the handler. CheckSelection stands apart: it judges a selection
 * count and warns or asks through UserInterface.
 */
#include "command_table.h"

#include <QCoreApplication>

#include "ids.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::commands {
namespace {

using namespace aq50::res;

// The command texts are looked up once, when the table is first built: the
// language is installed before the window asks for them.
struct Texts {
  // Gives Texts a static tr() whose translation context is CommandTable. Translations are looked
  // up under that name, so renaming it would leave these texts untranslated.
  Q_DECLARE_TR_FUNCTIONS(CommandTable)
};

std::vector<CommandInfo> BuildTable() {
  using R = EnableRule;
  // The initialisers are positional: id, menu text, context text, rule, tool tip. Three of them
  // are QString, so two swapped texts still compile.
  return {
      {kCmdOpenGraph, Texts::tr("グラフを開く(&T)"), Texts::tr("グラフを開く"), R::Always, Texts::tr("グラフを開く")},
      {kCmdFileNameRule, Texts::tr("ファイル名とフォルダの設定(&F)..."), "", R::NotBusy, Texts::tr("ファイル名とフォルダの設定")},
      {kCmdExit, Texts::tr("終了(&X)"), "", R::NotBusy, Texts::tr("終了")},
      {kCmdLargeIcons, Texts::tr("大きいアイコン(&L)"), "", R::Always, Texts::tr("大きいアイコン")},
      {kCmdSmallIcons, Texts::tr("小さいアイコン(&S)"), "", R::Always, Texts::tr("小さいアイコン")},
      {kCmdToggleViewStyle, "", "", R::Always, Texts::tr("表示の切り替え")},
      {kCmdShowDownloadTab, Texts::tr("記録データ吸い上げ タブ(&G)"), "", R::NotBusy, Texts::tr("記録データ吸い上げ タブ")},
      {kCmdShowRecordingTab, Texts::tr("記録スタート タブ(&R)"), "", R::NotBusy, Texts::tr("記録スタート タブ")},
      {kCmdCurrentMonitor, Texts::tr("現在値モニタ(&M)..."), Texts::tr("現在値モニタ..."), R::NotBusy, Texts::tr("現在値モニタ")},
      {kCmdSearchDevices, Texts::tr("AQ-50の検索(&F)"), "", R::NotBusy, Texts::tr("AQ-50の検索")},
      {kCmdDeviceNames, Texts::tr("機器名の設定(&N)..."), Texts::tr("機器名の設定(&N)..."), R::NotBusy, Texts::tr("機器名の設定")},
      {kCmdLcdSettings, Texts::tr("液晶表示設定(&L)..."), Texts::tr("液晶表示設定..."), R::NotBusy, Texts::tr("液晶表示設定")},
      {kCmdAirPressure, Texts::tr("気圧補正(&P)..."), "", R::NotBusy, Texts::tr("気圧補正")},
      {kCmdAutoCalibration, Texts::tr("オートキャリブレーション設定(&C)..."), "", R::NotBusy, Texts::tr("オートキャリブレーション設定")},
      {kCmdAdjustment, Texts::tr("アジャストメント(&A)..."), Texts::tr("アジャストメント..."), R::NotBusy, Texts::tr("アジャストメント")},
      {kCmdAppSettings, Texts::tr("アプリケーション設定(&S)..."), "", R::Always, Texts::tr("アプリケーション設定")},
      {kCmdHelpTopics, Texts::tr("トピックの検索(&H)"), "", R::Always, Texts::tr("トピックの検索")},
      {kCmdDriverHelp, Texts::tr("機器を認識しないときは(&U)"), "", R::Always, Texts::tr("機器を認識しないときは")},
      {kCmdSupportPage, Texts::tr("ユーザ登録・サポート(&S)"), "", R::Always, Texts::tr("ユーザ登録・サポート")},
      {kCmdAbout, Texts::tr("バージョン情報(&A)..."), "", R::Always, Texts::tr("バージョン情報")},
      {kCmdCaptureNextDownload, Text(kTextCaptureMenu), "", R::NotBusy, Text(kTextCaptureTip)},
      {kCmdDownloadSelected, "", Texts::tr("記録データ吸い上げ"), R::NotBusyWithSelection, Texts::tr("記録データ吸い上げ")},
      {kCmdGraphShownFile, "", Texts::tr("表示されているファイル名をグラフで開く"), R::NotBusyWithFileName,
       Texts::tr("表示されているファイル名をグラフで開く")},
      {kCmdStartRecording, "", Texts::tr("記録開始"), R::NotBusy, Texts::tr("記録開始")},
      {kCmdStopRecording, "", Texts::tr("記録停止"), R::NotBusy, Texts::tr("記録停止")},
      {kCmdReceiveSettings, "", Texts::tr("設定値受信"), R::NotBusy, Texts::tr("設定値受信")},
      {kCmdContextHelp, "", "", R::Always, Texts::tr("ヘルプ")},
      {kCmdHelp, "", "", R::Always, Texts::tr("ヘルプ")},
  };
}

}  // namespace

const std::vector<CommandInfo>& AllCommands() {
  // Built on the first call and kept until the program ends, so pointers from FindCommand stay
  // valid. The texts keep the language installed at that moment; a translator installed later does
  // not change them.
  static const std::vector<CommandInfo> table = BuildTable();
  return table;
}

const CommandInfo* FindCommand(int id) {
  for (const CommandInfo& info : AllCommands()) {
    if (info.id == id) return &info;
  }
  return nullptr;
}

// A rule reads only busy, hasSelection and hasFileName, so a running scan greys nothing. With busy
// set, a selected logger does not help: NotBusyWithSelection is still false.
bool RuleAllows(EnableRule rule, const CommandState& state) {
  switch (rule) {
    case EnableRule::Always:
      return true;
    case EnableRule::NotBusy:
      return !state.busy;
    case EnableRule::NotBusyWithSelection:
      return !state.busy && state.hasSelection;
    case EnableRule::NotBusyWithFileName:
      return !state.busy && state.hasFileName;
  }
  // Reached only by a value outside the enum; such a rule keeps its command disabled.
  return false;
}

const std::vector<MenuLayout>& MainMenu() {
  static const std::vector<MenuLayout> menu = {
      {Texts::tr("ファイル(&F)"), {kCmdOpenGraph, 0, kCmdFileNameRule, 0, kCmdExit}},
      {Texts::tr("表示(&V)"), {kCmdLargeIcons, kCmdSmallIcons}},
      {Texts::tr("通信(&C)"), {kCmdShowDownloadTab, kCmdShowRecordingTab, 0, kCmdCurrentMonitor, 0, kCmdSearchDevices}},
      {Texts::tr("設定(&S)"),
       {kCmdDeviceNames, kCmdLcdSettings, kCmdAirPressure, kCmdAutoCalibration, 0, kCmdAdjustment, 0, kCmdAppSettings}},
      {Texts::tr("ヘルプ(&H)"), {kCmdHelpTopics, 0, kCmdDriverHelp, kCmdSupportPage, 0, kCmdCaptureNextDownload, 0, kCmdAbout}},
  };
  return menu;
}

// Each command listed here has a context text in the table; one added here needs its own there.
const std::vector<int>& DeviceListContextMenu() {
  static const std::vector<int> menu = {kCmdDownloadSelected, kCmdCurrentMonitor, 0,
                                        kCmdDeviceNames,      kCmdLcdSettings,    kCmdAdjustment,
                                        0,                    kCmdOpenGraph};
  return menu;
}

const std::vector<int>& ToolbarButtons() {
  static const std::vector<int> buttons = {kCmdOpenGraph, kCmdFileNameRule, 0, kCmdToggleViewStyle, 0,
                                           kCmdDeviceNames, kCmdCurrentMonitor, 0, kCmdAppSettings, 0,
                                           kCmdContextHelp};
  return buttons;
}

bool CheckSelection(SelectionRule rule, int selectedCount, UserInterface& ui) {
  // Returns false so that it can stand after || below: the message appears only when the count
  // fails the test, and the rule then yields false.
  auto refuse = [&ui](int text) {
    ui.ShowMessage(Notice(text), MessageIcon::Warning, MessageButtons::Ok);
    return false;
  };
  switch (rule) {
    case SelectionRule::MonitorAtLeastOne:
      return selectedCount >= 1 || refuse(kTextSelectToMonitor);
    case SelectionRule::SetAtLeastOne:
      return selectedCount >= 1 || refuse(kTextSelectToSet);
    case SelectionRule::SetAtLeastOneConfirm:
      if (selectedCount < 1) return refuse(kTextSelectToSet);
      // One logger passes without a question. With three, the user is asked, and any answer other
      // than Yes stops the command.
      if (selectedCount > 1) {
        return ui.ShowMessage(Notice(kTextManySelected), MessageIcon::Question, MessageButtons::YesNo) ==
               MessageAnswer::Yes;
      }
      return true;
    case SelectionRule::SetExactlyOne:
      return selectedCount == 1 || refuse(kTextSelectOneToSet);
    case SelectionRule::AdjustExactlyOne:
      return selectedCount == 1 || refuse(kTextSelectOneToAdjust);
  }
  return false;
}

// Without a state provider a default CommandState applies: NotBusy commands are allowed, those
// needing a selection or a file name are not.
bool CommandRouter::IsEnabled(int id) const { return IsEnabled(id, state_ ? state_() : CommandState{}); }

bool CommandRouter::IsEnabled(int id, const CommandState& state) const {
  const CommandInfo* info = FindCommand(id);
  return info != nullptr && IsWired(id) && RuleAllows(info->rule, state);
}

bool CommandRouter::Execute(int id) {
  // Asks for the state afresh, so a button drawn before a download began cannot run its command
  // now. Passing also proves the id is wired, which at() below relies on.
  if (!IsEnabled(id)) return false;
  // The handler may register or replace handlers; run a copy.
  Handler handler = handlers_.at(id);
  handler();
  return true;
}

}  // namespace aq50::commands
