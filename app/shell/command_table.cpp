#include "command_table.h"

#include "ids.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::commands {
namespace {

using namespace aq50::res;

std::vector<CommandInfo> BuildTable() {
  using R = EnableRule;
  return {
      {kCmdOpenGraph, "グラフを開く(&T)", "グラフを開く", R::Always, "グラフを開く"},
      {kCmdFileNameRule, "ファイル名とフォルダの設定(&F)...", "", R::NotBusy, "ファイル名とフォルダの設定"},
      {kCmdExit, "終了(&X)", "", R::NotBusy, "終了"},
      {kCmdLargeIcons, "大きいアイコン(&L)", "", R::Always, "大きいアイコン"},
      {kCmdSmallIcons, "小さいアイコン(&S)", "", R::Always, "小さいアイコン"},
      {kCmdToggleViewStyle, "", "", R::Always, "表示の切り替え"},
      {kCmdShowDownloadTab, "記録データ吸い上げ タブ(&G)", "", R::NotBusy, "記録データ吸い上げ タブ"},
      {kCmdShowRecordingTab, "記録スタート タブ(&R)", "", R::NotBusy, "記録スタート タブ"},
      {kCmdCurrentMonitor, "現在値モニタ(&M)...", "現在値モニタ...", R::NotBusy, "現在値モニタ"},
      {kCmdSearchDevices, "AQ-50の検索(&F)", "", R::NotBusy, "AQ-50の検索"},
      {kCmdDeviceNames, "機器名の設定(&N)...", "機器名の設定(&N)...", R::NotBusy, "機器名の設定"},
      {kCmdLcdSettings, "液晶表示設定(&L)...", "液晶表示設定...", R::NotBusy, "液晶表示設定"},
      {kCmdAirPressure, "気圧補正(&P)...", "", R::NotBusy, "気圧補正"},
      {kCmdAutoCalibration, "オートキャリブレーション設定(&C)...", "", R::NotBusy, "オートキャリブレーション設定"},
      {kCmdAdjustment, "アジャストメント(&A)...", "アジャストメント...", R::NotBusy, "アジャストメント"},
      {kCmdAppSettings, "アプリケーション設定(&S)...", "", R::Always, "アプリケーション設定"},
      {kCmdHelpTopics, "トピックの検索(&H)", "", R::Always, "トピックの検索"},
      {kCmdDriverHelp, "機器を認識しないときは(&U)", "", R::Always, "機器を認識しないときは"},
      {kCmdSupportPage, "ユーザ登録・サポート(&S)", "", R::Always, "ユーザ登録・サポート"},
      {kCmdAbout, "バージョン情報(&A)...", "", R::Always, "バージョン情報"},
      {kCmdCaptureNextDownload, Text(kTextCaptureMenu), "", R::NotBusy, Text(kTextCaptureTip)},
      {kCmdDownloadSelected, "", "記録データ吸い上げ", R::NotBusyWithSelection, "記録データ吸い上げ"},
      {kCmdGraphShownFile, "", "表示されているファイル名をグラフで開く", R::NotBusyWithFileName,
       "表示されているファイル名をグラフで開く"},
      {kCmdStartRecording, "", "記録開始", R::NotBusy, "記録開始"},
      {kCmdStopRecording, "", "記録停止", R::NotBusy, "記録停止"},
      {kCmdReceiveSettings, "", "設定値受信", R::NotBusy, "設定値受信"},
      {kCmdContextHelp, "", "", R::Always, "ヘルプ"},
      {kCmdHelp, "", "", R::Always, "ヘルプ"},
  };
}

}  // namespace

const std::vector<CommandInfo>& AllCommands() {
  static const std::vector<CommandInfo> table = BuildTable();
  return table;
}

const CommandInfo* FindCommand(int id) {
  for (const CommandInfo& info : AllCommands()) {
    if (info.id == id) return &info;
  }
  return nullptr;
}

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
  return false;
}

const std::vector<MenuLayout>& MainMenu() {
  static const std::vector<MenuLayout> menu = {
      {"ファイル(&F)", {kCmdOpenGraph, 0, kCmdFileNameRule, 0, kCmdExit}},
      {"表示(&V)", {kCmdLargeIcons, kCmdSmallIcons}},
      {"通信(&C)", {kCmdShowDownloadTab, kCmdShowRecordingTab, 0, kCmdCurrentMonitor, 0, kCmdSearchDevices}},
      {"設定(&S)",
       {kCmdDeviceNames, kCmdLcdSettings, kCmdAirPressure, kCmdAutoCalibration, 0, kCmdAdjustment, 0, kCmdAppSettings}},
      {"ヘルプ(&H)", {kCmdHelpTopics, 0, kCmdDriverHelp, kCmdSupportPage, 0, kCmdCaptureNextDownload, 0, kCmdAbout}},
  };
  return menu;
}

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

bool CommandRouter::IsEnabled(int id) const { return IsEnabled(id, state_ ? state_() : CommandState{}); }

bool CommandRouter::IsEnabled(int id, const CommandState& state) const {
  const CommandInfo* info = FindCommand(id);
  return info != nullptr && IsWired(id) && RuleAllows(info->rule, state);
}

bool CommandRouter::Execute(int id) {
  if (!IsEnabled(id)) return false;
  // The handler may register or replace handlers; run a copy.
  Handler handler = handlers_.at(id);
  handler();
  return true;
}

}  // namespace aq50::commands
