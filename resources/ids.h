// Resource ids of the main program and the resident launcher: commands, menus,
// dialogs, the controls on each dialog, images, cursors, timers, status bar
// panes and help topics. Ids are shared numbers: a command's status-bar prompt
// is the string of the same number, and the same number may name a control in
// one dialog and a text in the string table, so controls are grouped per dialog.
// The comment beside an id gives the text the user sees on it, where it has one.
#pragma once

namespace aq50::res {

// ---------------------------------------------------------------------------
// Buttons every dialog shares.
inline constexpr int kIdOk = 1;      // "OK", "はい", or "閉じる" where the dialog says so
inline constexpr int kIdCancel = 2;  // "キャンセル", or "閉じる" where the dialog says so

// ---------------------------------------------------------------------------
// Commands of the main program (main menu 128, context menus 133, 206 and 207,
// toolbar 128).
inline constexpr int kCmdOpenGraph = 32771;           // "グラフを開く(&T)", "グラフを開く"
inline constexpr int kCmdShowDownloadTab = 32774;     // "記録データ吸い上げ タブ(&G)"
inline constexpr int kCmdShowRecordingTab = 32775;    // "記録スタート タブ(&R)"
inline constexpr int kCmdCurrentMonitor = 32776;      // "現在値モニタ(&M)...", "現在値モニタ..."
inline constexpr int kCmdDeviceNames = 32777;         // "機器名の設定(&N)..."
inline constexpr int kCmdAdjustment = 32779;          // "アジャストメント(&A)...", "アジャストメント..."
inline constexpr int kCmdAppSettings = 32780;         // "アプリケーション設定(&S)..."
inline constexpr int kCmdFileNameRule = 32781;        // "ファイル名とフォルダの設定(&F)..."
inline constexpr int kCmdLargeIcons = 32786;          // "大きいアイコン(&L)"
inline constexpr int kCmdSmallIcons = 32787;          // "小さいアイコン(&S)" (report view)
inline constexpr int kCmdToggleViewStyle = 32790;     // toolbar only
inline constexpr int kCmdSearchDevices = 32792;       // "AQ-50の検索(&F)"
inline constexpr int kCmdLcdSettings = 32793;         // "液晶表示設定(&L)...", "液晶表示設定..."
inline constexpr int kCmdDownloadSelected = 32796;    // "記録データ吸い上げ"
inline constexpr int kCmdGraphShownFile = 32797;      // "表示されているファイル名をグラフで開く"
inline constexpr int kCmdStartRecording = 32798;      // "記録開始"
inline constexpr int kCmdStopRecording = 32799;       // "記録停止"
inline constexpr int kCmdReceiveSettings = 32800;     // "設定値受信"
inline constexpr int kCmdAutoCalibration = 32809;     // "オートキャリブレーション設定(&C)..."
inline constexpr int kCmdAirPressure = 32812;         // "気圧補正(&P)..."
inline constexpr int kCmdDriverHelp = 32813;          // "機器を認識しないときは(&U)"
inline constexpr int kCmdSupportPage = 32814;         // "ユーザ登録・サポート(&S)"
inline constexpr int kCmdCaptureNextDownload = 32840; // "次回の吸い上げの通信を記録(&R)"
// Standard frame commands.
inline constexpr int kCmdAbout = 57664;               // "バージョン情報(&A)..."
inline constexpr int kCmdExit = 57665;                // "終了(&X)"
inline constexpr int kCmdHelpTopics = 57667;          // "トピックの検索(&H)"
inline constexpr int kCmdContextHelp = 57669;         // toolbar help button (help mode)
inline constexpr int kCmdHelp = 57670;                // F1

// ---------------------------------------------------------------------------
// Menus and the frame resource of the main program.
inline constexpr int kMainResource = 128;             // main menu, toolbar, accelerators, icon, template texts
inline constexpr int kMenuMain = 128;                 // "ファイル(&F)", "表示(&V)", "通信(&C)", "設定(&S)", "ヘルプ(&H)"
inline constexpr int kMenuDeviceList = 133;           // context menu of the device list
inline constexpr int kMenuDownloadTab = 206;          // context menu of the download tab and its file name box
inline constexpr int kMenuRecordingTab = 207;         // context menu of the recording start tab

// ---------------------------------------------------------------------------
// Dialogs of the main program.
inline constexpr int kDlgAbout = 100;                 // "バージョン情報"
inline constexpr int kDlgDeviceView = 101;            // the main window's form view
inline constexpr int kDlgRecordingTab = 103;          // "記録スタート " (trailing blank)
inline constexpr int kDlgDownloadTab = 104;           // "記録データ吸い上げ " (trailing blank)
inline constexpr int kDlgDeviceNames = 136;           // "機器名の設定"
inline constexpr int kDlgAppSettings = 138;           // "アプリケーション設定"
inline constexpr int kDlgFileNameRule = 139;          // "ファイル名とフォルダの設定"
inline constexpr int kDlgDownloadDetail = 141;        // "記録データ吸い上げ詳細設定"
inline constexpr int kDlgAdjustment = 142;            // "アジャストメント"
inline constexpr int kDlgCurrentMonitor = 143;        // "現在値モニタ"
inline constexpr int kDlgMonitorSettings = 198;       // "現在値モニタ設定"
inline constexpr int kDlgLcdSettings = 202;           // "液晶表示設定"
inline constexpr int kDlgConfirmRecStart = 209;       // "記録開始確認"
inline constexpr int kDlgLimits = 221;                // "上下限値設定"
inline constexpr int kDlgAutoCalibration = 222;       // "オートキャリブレーション設定"
inline constexpr int kDlgAirPressure = 223;           // "気圧補正"
inline constexpr int kDlgDisclaimer = 224;            // "Disclaimer"

// ---------------------------------------------------------------------------
// Icons, bitmaps and cursors of the main program.
inline constexpr int kIconApp = 128;
inline constexpr int kIconRecordingTab = 167;
inline constexpr int kIconDownloadTab = 168;
inline constexpr int kIconSmallDevice = 159;          // small device icon, 16 x 16
inline constexpr int kBitmapLargeDevice = 219;        // large device icon
inline constexpr int kBitmapDragImage = 220;          // drag images, 48 x 48
inline constexpr int kBitmapMailIndicator = 146;
inline constexpr int kBitmapMonitorIndicator = 196;
// Toolbar images in button order: 32771, 32781, 32790, 32777, 32776, 32780, 57669.
inline constexpr int kToolbarBitmaps[] = {153, 152, 197, 151, 154, 156, 157};
inline constexpr int kCursorDrop = 190;               // over the download tab during a drag
inline constexpr int kCursorSplitter = 191;
inline constexpr int kCursorDragInList = 192;

// ---------------------------------------------------------------------------
// Status bar panes (their ids are also their string ids).
inline constexpr int kPaneMailIcon = 59143;           // "Mail Icon"
inline constexpr int kPaneMailStatus = 59144;         // "Mail Status"
inline constexpr int kPaneMonitorIcon = 59145;        // "Mon Icon"

// ---------------------------------------------------------------------------
// Timers: each window has a single timer with id 1.
inline constexpr int kTimerDevicePoll = 1;            // device view, every 2000 ms
inline constexpr int kTimerClock = 1;                 // recording start tab, every 1000 ms
inline constexpr int kTimerMonitor = 1;               // current value monitor, every 1000 ms

// ---------------------------------------------------------------------------
// Help topics.
inline constexpr int kHelpDefault = 0;
inline constexpr int kHelpOpenGraph = 1351690;        // command 32771
inline constexpr int kHelpDownloadTab = 1341450;      // command 32774, dialog 104
inline constexpr int kHelpRecordingTab = 1331210;     // command 32775, dialog 103
inline constexpr int kHelpCurrentMonitor = 10260;     // command 32776, dialogs 143 and 198
inline constexpr int kHelpDeviceNames = 10270;        // command 32777, dialog 136
inline constexpr int kHelpAdjustment = 51230;         // command 32779, dialog 142
inline constexpr int kHelpAppSettings = 61470;        // command 32780, dialog 138
inline constexpr int kHelpFileNameRule = 71710;       // command 32781, dialogs 139 and 141
inline constexpr int kHelpMainWindow = 2631690;       // commands 32786, 32787, 32790, the main window
inline constexpr int kHelpSearchDevices = 20520;      // command 32792
inline constexpr int kHelpLcdSettings = 20510;        // command 32793, dialog 202
inline constexpr int kHelpAutoCalibration = 40990;    // command 32809, dialog 222
inline constexpr int kHelpAirPressure = 30750;        // command 32812, dialog 223
inline constexpr int kHelpLimits = 92190;             // dialog 221

// ---------------------------------------------------------------------------
// Controls, one namespace per dialog.

// Main window form view (dialog 101).
namespace main_view {
inline constexpr int kDeviceList = 1000;
inline constexpr int kPropertyList = 1016;
}  // namespace main_view

// Download tab (dialog 104).
namespace download_tab {
inline constexpr int kDownload = 1009;                // "吸い上げ"
inline constexpr int kDetails = 1010;                 // "詳細設定..."
inline constexpr int kAllData = 1186;                 // "全データ"
inline constexpr int kPeriod = 1187;                  // "時間指定"
inline constexpr int kHours = 1188;                   // edit, followed by "時間前から"
inline constexpr int kHelp = 1013;                    // "ヘルプ"
inline constexpr int kCancelDownload = 1190;          // "吸い上げ中止" (hidden)
inline constexpr int kStatusGroup = 1081;             // "吸い上げ状況", the drop target
inline constexpr int kDeviceName = 1001;              // "機器名称 ： " + name
inline constexpr int kModel = 1002;                   // "機種 ： " + model
inline constexpr int kFileLabel = 1097;               // "ファイル名 ： "
inline constexpr int kFileName = 1050;                // read-only edit with the file path
inline constexpr int kProgress = 1016;                // 0-1000
inline constexpr int kProgressText = 1099;            // "%d / %d Data"
inline constexpr int kOverallLabel = 1098;            // "全体的な進捗"
inline constexpr int kOverallProgress = 1017;         // 0-S
inline constexpr int kOverallText = 1100;             // "%d台め / %d台中"
}  // namespace download_tab

// Download detail dialog (dialog 141).
namespace download_detail {
inline constexpr int kAskFileName = 1051;             // "保存するファイル名を指定する"
inline constexpr int kDefaultFileName = 1052;         // "デフォルトのファイル名で保存する"
inline constexpr int kExecGraph = 1053;               // "データ吸い上げ後、自動的にグラフを表示する"
inline constexpr int kNote = 1141;                    // "（「ファイル名とフォルダの設定」で指定します）"
}  // namespace download_detail

// File name and folder dialog (dialog 139).
namespace file_name_rule {
inline constexpr int kRuleNameDate = 1040;            // "機器名＋日時"
inline constexpr int kRuleIdDate = 1041;              // "内部ID＋日時"
inline constexpr int kRuleNameIdDate = 1042;          // "機器名＋内部ID＋日時"
inline constexpr int kRuleDateName = 1044;            // "日時＋機器名"
inline constexpr int kRuleDateId = 1045;              // "日時＋内部ID"
inline constexpr int kRuleDateNameId = 1046;          // "日時＋機器名＋内部ID"
inline constexpr int kRuleGroup = 1109;               // "デフォルトファイル名の設定"
inline constexpr int kExampleLabel = 1110;            // "ファイル名の例"
inline constexpr int kExample = 1049;
inline constexpr int kFolderList = 1047;
inline constexpr int kFolderGroup = 1111;             // "保存フォルダの設定"
inline constexpr int kChooseFolder = 1048;            // "フォルダ選択..."
inline constexpr int kHelp = 1013;                    // "ヘルプ"
}  // namespace file_name_rule

// Recording start tab (dialog 103).
namespace recording_tab {
inline constexpr int kInterval = 1003;                // drop-down list of intervals
inline constexpr int kOneTime = 1004;                 // "ワンタイム"
inline constexpr int kEndless = 1005;                 // "エンドレス"
inline constexpr int kInfraredOff = 1006;             // hidden, unused
inline constexpr int kInfraredOn = 1007;              // hidden, unused
inline constexpr int kReservedStart = 1008;           // "予約スタート"
inline constexpr int kImmediateStart = 1009;          // "即時スタート"
inline constexpr int kStart = 1010;                   // "記録開始"
inline constexpr int kReceive = 1011;                 // "設定値受信"
inline constexpr int kStop = 1012;                    // "記録停止"
inline constexpr int kHelp = 1013;                    // "ヘルプ"
inline constexpr int kPowerSavingOff = 1014;          // "OFF"
inline constexpr int kPowerSavingOn = 1015;           // "ON"
inline constexpr int kLimits = 1016;                  // "上下限値設定..."
inline constexpr int kReservedDate = 1027;
inline constexpr int kReservedTime = 1028;
inline constexpr int kSetNames = 1030;                // "設定する"
inline constexpr int kDeviceName = 1031;              // at most 32 bytes
inline constexpr int kCh1Name = 1032;                 // at most 16 bytes
inline constexpr int kCh2Name = 1033;
inline constexpr int kCh3Name = 1034;
inline constexpr int kHiddenEdit = 1035;              // hidden, unused
inline constexpr int kClockDate = 1054;
inline constexpr int kClockTime = 1055;
inline constexpr int kPlannedEndDate = 1056;          // or "Endless"
inline constexpr int kPlannedEndTime = 1057;
inline constexpr int kNamesGroup = 1107;              // "機器名、チャンネル名"
inline constexpr int kHiddenLabel = 1131;             // hidden, unused
inline constexpr int kMenuArea = 1160;                // hidden frame over the left part
}  // namespace recording_tab

// Recording start confirmation (dialog 209).
namespace confirm_rec_start {
inline constexpr int kDoNotShowAgain = 1003;          // "次回記録開始時にこのメッセージを表示しない"
}  // namespace confirm_rec_start

// Warning monitoring disclaimer (dialog 224).
namespace disclaimer {
inline constexpr int kWarningIcon = 1215;
}  // namespace disclaimer

// Warning limits (dialog 221); arrays are indexed by channel - 1.
namespace limits {
inline constexpr int kUpperEnabled[] = {1193, 1194, 1195};  // "設定する(上限値)"
inline constexpr int kLowerEnabled[] = {1196, 1197, 1198};  // "設定する(下限値)"
inline constexpr int kUpper[] = {1199, 1200, 1201};
inline constexpr int kLower[] = {1202, 1203, 1204};
inline constexpr int kJudgement[] = {1205, 1206, 1207};     // at most 3 characters
inline constexpr int kLimitsActive = 1208;            // "記録開始時に、以下の上下限値設定を有効にする"
inline constexpr int kTemperatureUnit = 1210;         // "(ﾟC)" or "(ﾟF)"
inline constexpr int kSend = 1191;                    // "設定送信" (hidden, no function)
inline constexpr int kHelp = 1013;                    // "ヘルプ"
}  // namespace limits

// Current value monitor (dialog 143).
namespace monitor {
inline constexpr int kHelp = 1013;                    // "ヘルプ"
inline constexpr int kReadingTime = 1014;
inline constexpr int kTimerMessage = 1015;
inline constexpr int kSettings = 1018;                // "設定..."
inline constexpr int kValuePanel = 1019;
inline constexpr int kClear = 1020;                   // "クリア"
inline constexpr int kGraphFrame = 1083;              // never shown
inline constexpr int kRightFrame = 1086;              // its left edge is the window's width
inline constexpr int kHighest = 1087;
inline constexpr int kLowest = 1088;
inline constexpr int kHighLabel = 1138;               // "High:"
inline constexpr int kLowLabel = 1139;                // "Low:"
inline constexpr int kChannelLabel[] = {1181, 1182, 1183};  // "CO2", "温度", "湿度"
inline constexpr int kValue[] = {1187, 1188, 1189};
inline constexpr int kUnit[] = {1193, 1194, 1195};
}  // namespace monitor

// Current value monitor settings (dialog 198).
namespace monitor_settings {
inline constexpr int kDefaults = 3;                   // "初期値へ"
inline constexpr int kHelp = 1013;                    // "ヘルプ"
inline constexpr int kInterval = 1088;                // "データ取得インターバル(秒)", at most 4 characters
inline constexpr int kGraphCount = 1089;              // hidden, at most 3 characters
inline constexpr int kTextSwatch = 1091;              // "現在値文字色"
inline constexpr int kBackSwatch = 1092;              // "文字背景色"
inline constexpr int kChooseText = 1096;              // "選択..."
inline constexpr int kChooseBack = 1097;              // "選択..."
}  // namespace monitor_settings

// Adjustment (dialog 142); slot arrays are indexed channel 1, reserved CO2 slot,
// channel 2, channel 3.
namespace adjustment {
inline constexpr int kHelp = 1013;                    // "ヘルプ"
inline constexpr int kReset = 1014;                   // "初期値に戻す"
inline constexpr int kSave = 1029;                    // "ファイル保存..."
inline constexpr int kLoad = 1030;                    // "ファイル読込..."
inline constexpr int kSend = 1130;                    // "設定送信"
inline constexpr int kTabs = 1183;                    // "CO2センサ", "温度・湿度センサ"
inline constexpr int kAdjustFlag[] = {1021, 1017, 1169, 1170};  // "このチャンネルを調整する"
inline constexpr int kOnePoint[] = {1015, 1027, 1032, 1038};    // "１点で調整"
inline constexpr int kTwoPoints[] = {1026, 1028, 1033, 1039};   // "２点で調整"
inline constexpr int kBefore1[] = {1016, 1022, 1034, 1040};
inline constexpr int kAfter1[] = {1018, 1023, 1035, 1041};
inline constexpr int kBefore2[] = {1019, 1024, 1036, 1042};
inline constexpr int kAfter2[] = {1020, 1025, 1037, 1043};
inline constexpr int kTemperatureUnitLabels[] = {1133, 1136, 1137, 1138};  // "ﾟC" or "ﾟF"
inline constexpr int kHistoryCo2 = 1163;              // history list of tab 0
inline constexpr int kHistoryTempHumi = 1162;         // history list of tab 1
}  // namespace adjustment

// Device and channel names (dialog 136).
namespace device_names {
inline constexpr int kCh1Name = 1001;                 // "Ch.1 (CO2) : "
inline constexpr int kCh2Name = 1002;                 // "Ch.2 (温度) : "
inline constexpr int kCh3Name = 1003;                 // "Ch.3 (湿度) : "
inline constexpr int kHelp = 1013;                    // "ヘルプ"
inline constexpr int kDeviceName = 1020;
inline constexpr int kSend = 1154;                    // "設定送信"
}  // namespace device_names

// LCD display settings (dialog 202).
namespace lcd_settings {
inline constexpr int kHelp = 1013;                    // "ヘルプ"
inline constexpr int kSend = 1130;                    // "設定送信"
inline constexpr int kCelsius = 1157;                 // "摂氏" (group hidden)
inline constexpr int kFahrenheit = 1158;              // "華氏"
inline constexpr int kAlternate = 1159;               // "温度・湿度交互表示"
inline constexpr int kTemperatureOnly = 1160;         // "温度のみ表示"
inline constexpr int kHumidityOnly = 1161;            // "湿度のみ表示"
inline constexpr int kUnlocked = 1180;                // "ロックしない"
inline constexpr int kLocked = 1189;                  // "ロックする"
}  // namespace lcd_settings

// CO2 auto-calibration (dialog 222).
namespace auto_calibration {
inline constexpr int kHelp = 3;                       // "ヘルプ"
inline constexpr int kSend = 1130;                    // "設定送信"
inline constexpr int kOn = 1216;                      // "ON"
inline constexpr int kOff = 1217;                     // "OFF"
}  // namespace auto_calibration

// Air-pressure correction (dialog 223).
namespace air_pressure {
inline constexpr int kHelp = 1013;                    // "ヘルプ"
inline constexpr int kSend = 1130;                    // "設定送信"
inline constexpr int kPressure = 1211;                // "気圧(hPa)"
inline constexpr int kAltitude = 1212;                // "標高(m)"
inline constexpr int kFromAltitude = 1213;            // "<--標高から気圧を算出"
}  // namespace air_pressure

// Application settings (dialog 138).
namespace app_settings {
inline constexpr int kShowDataIntvl = 1001;           // hidden, at most 4 characters
inline constexpr int kWhenConnectExec = 1011;         // "Tavlo接続時に、アプリケーションを起動する"
inline constexpr int kHelp = 1013;                    // "ヘルプ"
inline constexpr int kShowDataConnecting = 1018;      // hidden
inline constexpr int kWhenConnectAq = 1019;           // hidden
inline constexpr int kCelsius = 1165;                 // hidden
inline constexpr int kFahrenheit = 1166;              // hidden
inline constexpr int kDateForm0 = 1182;               // hidden; date styles 0 … 6 are 1182 … 1188
inline constexpr int kDateFormCount = 7;
}  // namespace app_settings

// ---------------------------------------------------------------------------
// The resident launcher's own resources.
namespace launcher {
inline constexpr int kCmdLaunchMain = 32771;          // "Tavlo for Windowsアプリケーションの起動"
inline constexpr int kCmdSettings = 32772;            // "常駐の設定..."
inline constexpr int kCmdAbout = 104;                 // "バージョン情報..."
inline constexpr int kCmdExit = 105;                  // "Tavlo for Windows常駐部の終了"
inline constexpr int kMenuTray = 129;
inline constexpr int kTrayIcon = 108;                 // icon id and icon resource
inline constexpr int kDlgAbout = 103;                 // "バージョン情報"
inline constexpr int kDlgSettings = 132;              // "常駐の設定"
inline constexpr int kDoNotRun = 1000;                // "\"Tavlo for Windows 常駐部\" を実行しない"
inline constexpr int kExplanation = 1001;
inline constexpr int kHowToRunAgain = 1002;
inline constexpr int kHiddenText = 1003;
}  // namespace launcher

}  // namespace aq50::res
