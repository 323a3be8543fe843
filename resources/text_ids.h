// The names of the string table's texts: every text the main program and the
// resident launcher show or share has its id named here, once. Code and tests
// use the names; the numbers are the table's own keys (string_table.cpp) and
// stay as they are, because the optional resource file beside the program
// translates by them. The comment gives the text, or what it is for.
#pragma once

namespace aq50 {

// ---------------------------------------------------------------------------
// Names the program shares with the system and with other programs.
inline constexpr int kTextDocumentTemplate = 128;      // "AQ-50\n\nAQ-50\n\n\nAq50.Document\nAq50 Document"
inline constexpr int kTextTitle = 2050;                // "Tavlo for Windows": window and message titles
inline constexpr int kTextInstanceLock = 1026;         // "Korvell_AQ-50_InitInstance": the single-instance lock
inline constexpr int kTextCompany = 2618;              // "KORVELL CORPORATION": the settings store's company key
inline constexpr int kTextMainWindowClass = 2604;      // "AQ50_Module": the launcher finds the main window by it
inline constexpr int kTextViewerWindowClass = 2609;    // "__Korvell_Corp_-Plotvane-Ver120": the graph viewer's
inline constexpr int kTextMessageEndOfDrag = 2634;     // "KvRecAq50_EndOfDragAqList"
inline constexpr int kTextMessageMoveDrag = 2635;      // "KvRecAq50_MoveDragAqList"
inline constexpr int kTextMessageRedrawProperty = 2636;  // "KvRecAq50_RedrawAqProperty"
inline constexpr int kTextCompanyFolder = 2643;        // "Korvell Corp": first level of the data folder
inline constexpr int kTextApplicationFolder = 2644;    // "Tavlo for Windows": second level of the data folder
inline constexpr int kTextHelpFile = 2607;             // "TavlonWin.chm"
inline constexpr int kTextModelName = 2637;            // "AQ-50"

// ---------------------------------------------------------------------------
// Talking to loggers.
inline constexpr int kTextCommunicationFailed = 2060;  // "通信に失敗しました。"
inline constexpr int kTextBusy = 2066;                 // another action holds the loggers: try again
inline constexpr int kTextReportIntro = 2068;          // the error report's first line
inline constexpr int kTextReportHead = 2070;           // "通信もしくは設定に失敗しました。"
inline constexpr int kTextReportLine = 2271;           // "Name:%1\t Serial No.:%2  Error Code:%3  \n"
inline constexpr int kTextReportRecordingNote = 2272;  // the note on the "recording" code
inline constexpr int kTextRecordingRefused = 2500;     // refused: the logger is recording
inline constexpr int kTextNoLoggerConnected = 2137;    // "データロガーは接続されていません。"
inline constexpr int kTextTimerFailed = 2053;          // the poll timer could not be made

// ---------------------------------------------------------------------------
// Download tab and download run.
inline constexpr int kTextHoursOutOfRange = 2156;      // hours must be 1 to 99999
inline constexpr int kTextSelectLoggers = 2180;        // select loggers to download
inline constexpr int kTextDownloadDone = 2191;         // "記録データの吸い上げが終了しました。"
inline constexpr int kTextDownloadCancelled = 2192;    // "データ吸い上げはキャンセルされました。"
inline constexpr int kTextNoRecordedData = 2193;       // "[%1] はデータが記録されていません。"
inline constexpr int kTextSaveFailed = 2057;           // "ファイルの保存に失敗しました。"
inline constexpr int kTextNoFileNoGraph = 2079;        // no file was made, so no graph; the likely causes
inline constexpr int kTextSaveFilter = 2194;           // "Tavlo Data (*.thc)|*.thc||"
inline constexpr int kTextReplaceFile = 2195;          // "%1 は既に存在します。…": replace an existing file?

// ---------------------------------------------------------------------------
// File name and folder dialog.
inline constexpr int kTextFolderColumnName = 2170;     // "機器名"
inline constexpr int kTextFolderColumnFolder = 2171;   // "フォルダ"
inline constexpr int kTextFolderColumnId = 2172;       // "内部ID"
inline constexpr int kTextFolderTooLong = 2173;        // "フォルダ名が長すぎます。"
inline constexpr int kTextSelectFolderRows = 2174;     // select the loggers to set
inline constexpr int kTextExampleDeviceName = 2611;    // "DeviceName": the example file name's logger name
inline constexpr int kTextExampleId = 2612;            // "00001234": the example file name's ID

// ---------------------------------------------------------------------------
// Graph viewer start.
inline constexpr int kTextGraphNotStarted = 2090;      // "グラフが起動できませんでした。"
inline constexpr int kTextGraphNotOpened = 2181;       // the viewer could not open the files

// ---------------------------------------------------------------------------
// Main frame: the tab frame's title, the close refusal, the status bar panes
// and the selection messages of the command table.
inline constexpr int kTextFrameTitle = 102;            // "ﾌﾟﾛﾊﾟﾃｨ ｼｰﾄ"
inline constexpr int kTextCannotExit = 2091;           // no exit while a download runs
inline constexpr int kTextSettingsStoreRefused = 2096; // the settings file %1 is no regular file: defaults, nothing stored
inline constexpr int kTextPaneMailIcon = 59143;        // "Mail Icon"
inline constexpr int kTextPaneMailStatus = 59144;      // "Mail Status"
inline constexpr int kTextPaneMonitorIcon = 59145;     // "Mon Icon"
inline constexpr int kTextSelectToSet = 2126;          // select the loggers to set
inline constexpr int kTextManySelected = 2127;         // several selected: they get the same setting; go on?
inline constexpr int kTextSelectToMonitor = 2129;      // select the loggers to monitor
inline constexpr int kTextSelectOneToSet = 2155;       // select exactly one logger to set
inline constexpr int kTextSelectOneToAdjust = 2296;    // select exactly one logger to adjust

// ---------------------------------------------------------------------------
// Property pane: column titles, row labels and value texts.
inline constexpr int kTextPropertyColumnLabel = 2100;  // "項目"
inline constexpr int kTextPropertyColumnValue = 2101;  // "値"
inline constexpr int kTextRowDeviceName = 2102;        // "機器名称" (also the device list's column)
inline constexpr int kTextRowCh1Name = 2103;           // "CH1名前"
inline constexpr int kTextRowCh2Name = 2104;           // "CH2名前"
inline constexpr int kTextRowCh3Name = 2142;           // "CH3名前"
inline constexpr int kTextRowInterval = 2105;          // "記録インターバル"
inline constexpr int kTextRowStartTime = 2106;         // "記録開始日時"
inline constexpr int kTextRowStartMode = 2109;         // "記録開始方法"
inline constexpr int kTextRowRecordingMode = 2110;     // "記録モード"
inline constexpr int kTextRowCh1Correction = 2112;     // "CH1補正"
inline constexpr int kTextRowCh2Correction = 2113;     // "CH2補正"
inline constexpr int kTextRowCh3Correction = 2144;     // "CH3補正"
inline constexpr int kTextRowSerial = 2114;            // "内部ID"
inline constexpr int kTextRowSaveFolder = 2128;        // "データフォルダ"
inline constexpr int kTextRowBattery = 2140;           // "電池レベル"
inline constexpr int kTextStartImmediate = 2118;       // "即時"
inline constexpr int kTextStartReserved = 2119;        // "予約"
inline constexpr int kTextStartManual = 2138;          // "マニュアル": started with the logger's button
inline constexpr int kTextModeOneTime = 2121;          // "ワンタイム"
inline constexpr int kTextModeEndless = 2120;          // "エンドレス"
inline constexpr int kTextCorrectionNone = 2131;       // "なし"
inline constexpr int kTextCorrectionSet = 2130;        // "有り"
inline constexpr int kTextBatteryOk = 2154;            // "あり"
inline constexpr int kTextBatteryLow = 2153;           // "電池が残り少ない状態です"
inline constexpr int kTextBatteryEmpty = 2152;         // "電池残量なし"

// ---------------------------------------------------------------------------
// Shared text helpers.
inline constexpr int kTextForbiddenChars = 2617;       // the characters a device name may not hold
inline constexpr int kTextJanuary = 2621;              // "Jan"; "Feb" … "Dec" follow in order
inline constexpr int kMonthCount = 12;
inline constexpr int kTextHelpFailed = 2270;           // the help file could not be opened

// ---------------------------------------------------------------------------
// Units, the current value monitor and the current-data exchange file.
inline constexpr int kTextUnitPpm = 2638;              // "ppm"
inline constexpr int kTextUnitCelsius = 1001;          // "ﾟC" (half-width)
inline constexpr int kTextUnitFahrenheit = 1002;       // "ﾟF" (half-width)
inline constexpr int kTextUnitRh = 2117;               // "%RH"
inline constexpr int kTextUnitPercent = 1000;          // "%"
inline constexpr int kTextLabelCo2 = 2602;             // "CO2"
inline constexpr int kTextLabelTemperature = 1022;     // "温度"
inline constexpr int kTextLabelHumidity = 1023;        // "湿度"
inline constexpr int kTextMonitorTitle = 2000;         // "現在値モニタ"
inline constexpr int kTextMonitorValueFontHeight = 1028;  // "30"
inline constexpr int kTextMonitorSmallFontHeight = 1029;  // "18"
inline constexpr int kTextMonitorFontFace = 2502;      // "MS UI Gothic"
inline constexpr int kTextHumidityFormat = 2202;       // "%1%"
inline constexpr int kTextCelsiusFormat = 2204;        // "%1ﾟC"
inline constexpr int kTextFahrenheitFormat = 2205;     // "%1ﾟF"
inline constexpr int kTextMonitorIntervalRange = 2210;  // the interval must be %1 to %2 seconds
inline constexpr int kTextMonitorGraphCountRange = 2211;  // the graph data count must be %1 to %2
inline constexpr int kTextNoValueMonitor = 2610;       // "-----" in the monitor
inline constexpr int kTextNoValueExchangeFile = 2633;  // "-----" in the exchange file
inline constexpr int kTextMonitorClearQuestion = 2212;  // clear the highest and lowest values?
inline constexpr int kTextAlertAboveUpper = 2213;      // desktop alert: a channel went above its upper limit
inline constexpr int kTextAlertBelowLower = 2214;      // desktop alert: a channel went below its lower limit
inline constexpr int kTextAlertBackWithin = 2215;      // desktop alert: a channel is back within its limits

// ---------------------------------------------------------------------------
// Adjustment dialog.
inline constexpr int kTextTabCo2Sensor = 1030;         // "CO2センサ"
inline constexpr int kTextTabClimateSensor = 1031;     // "温度・湿度センサ"
inline constexpr int kTextCelsiusNote = 2078;          // "ﾟCに直して算出": a °F formula worked out in °C
inline constexpr int kTextHistoryTenthsFormat = 2294;  // "%1 --> %2"
inline constexpr int kTextHistoryTextFormat = 2308;    // "%1 --> %2"

// ---------------------------------------------------------------------------
// Names dialog and recording start tab: the length message and its field names.
inline constexpr int kTextNameTooLong = 2069;          // "%1文字以内で入力してください。　<%2>"
inline constexpr int kTextFieldDeviceName = 2001;      // "機器名称 ： "
inline constexpr int kTextFieldCh1 = 2002;             // "Ch.1 : "
inline constexpr int kTextFieldCh2 = 2003;             // "Ch.2 : "
inline constexpr int kTextFieldCh3 = 2004;             // "Ch.3 : "

// ---------------------------------------------------------------------------
// Recording start tab, its confirmation and the warning limits.
inline constexpr int kTextSelectToCommunicate = 2400;  // "通信する機器を選択してください。"
inline constexpr int kTextRecordingStarted = 2401;     // the selected loggers started recording
inline constexpr int kTextRecordingReserved = 2402;    // the selected loggers' start is reserved
inline constexpr int kTextStopQuestion = 2403;         // stop the selected loggers' recording?
inline constexpr int kTextRecordingStopped = 2404;     // the selected loggers stopped recording
inline constexpr int kTextSelectOneToReceive = 2405;   // select exactly one logger to receive from
inline constexpr int kTextSettingsReceived = 2406;     // "設定値を受信しました。"
inline constexpr int kTextButtonStartNote = 2407;      // the last recording was started with the button
inline constexpr int kTextStartInPast = 2408;          // the reserved start is not after now
inline constexpr int kTextBadInterval = 2409;          // "記録間隔が不正な値です。"
inline constexpr int kTextNamesEmpty = 2410;           // every name needs a character
inline constexpr int kTextEndless = 2411;              // "Endless": the planned end of endless recording
inline constexpr int kTextRecFieldCh1 = 2412;          // "CH.1 : " (the tab's length message)
inline constexpr int kTextRecFieldCh2 = 2413;          // "CH.2 : "
inline constexpr int kTextRecFieldCh3 = 2414;          // "CH.3 : "
inline constexpr int kTextNameNotShiftJis = 2415;      // a name holds a character the logger cannot store
inline constexpr int kTextNotANumber = 2416;           // "数値を正しく入力してください。"
inline constexpr int kTextOutOfRange = 2417;           // "入力されたデータの範囲は有効ではありません。"
inline constexpr int kTextLowerAboveUpper = 2418;      // the lower limit is not below the upper one
inline constexpr int kTextConfirmRecStart = 2419;      // starting erases the recorded data: go on?
inline constexpr int kTextLimitDisclaimer = 2420;      // the warning monitoring is for information only

// Device settings: names, LCD, auto-calibration and air pressure.
inline constexpr int kTextNamesMissing = 2720;         // "機器名、チャンネル名を入力してください。"
inline constexpr int kTextDeviceNameChars = 2721;      // "機器名には全角文字と%1スペースは使用できません。" (%1: kTextForbiddenChars)
inline constexpr int kTextSendDone = 2723;             // "送信が終了しました。"
inline constexpr int kTextLoggerVanished = 2724;       // a selected logger left before it was written
inline constexpr int kTextReadSettingFailed = 2725;    // "設定の取得に失敗しました。"
inline constexpr int kTextAutoCalStopQuestion = 2726;  // auto-calibration stops the recording: go on?
inline constexpr int kTextRecordsWillBeErased = 2727;  // starting a recording erases the records held
inline constexpr int kTextPowerOff = 2728;             // unplug the AC adapter, POWER switch off
inline constexpr int kTextPowerOn = 2729;              // plug it in again, POWER on; recording starts
inline constexpr int kTextSettingDone = 2730;          // "設定は終了しました。"
inline constexpr int kTextSendFailed = 2733;           // "送信に失敗しました。"

// Adjustment: its messages and the labels of its dialog.
inline constexpr int kTextAdjustFlatLine = 2800;        // a two-point line whose slope a is 0
inline constexpr int kTextAdjustSlopeLimit = 2801;      // the slope a must lie in (%1, %2]
inline constexpr int kTextAdjustInterceptLimit = 2802;  // the intercept b must lie in [%1, %2]
inline constexpr int kTextAdjustExplanation = 2803;     // "CH:%1 ... %2 (今回の入力値から) ... %3 (本体初期値から) ..."
inline constexpr int kTextAdjustUnchanged = 2804;       // "変更なし"
inline constexpr int kTextAdjustConfirmCo2 = 2805;      // "CH:1 %1 ... 送信してよろしいですか？"
inline constexpr int kTextAdjustConfirmClimate = 2806;  // "CH:2 %1\nCH:3 %2 ... 送信してよろしいですか？"
inline constexpr int kTextAdjustResetQuestion = 2807;   // put the tab's adjustment back to the start values?
inline constexpr int kTextAdjustLogFailed = 2808;       // "アジャストメント履歴ファイルの保存に失敗しました。 (code=%1)"
inline constexpr int kTextAdjustHistoryFailed = 2809;   // "アジャストメント履歴の取得に失敗しました。"
inline constexpr int kTextAdjustFileSaved = 2810;       // "ファイルの保存が終了しました。"
inline constexpr int kTextAdjustFileReadFailed = 2811;  // "ファイルの読み込みに失敗しました。"
inline constexpr int kTextAdjustFileLoaded = 2812;      // "ファイルの読み込みが終了しました。"
inline constexpr int kTextAdjustNotAdjustmentFile = 2813;  // "AQ-50アジャストメント情報ファイルではありません。"
inline constexpr int kTextAdjustInputTooLong = 2814;    // "%1文字以内で入力してください。"
inline constexpr int kTextAdjustCaption = 2815;         // "アジャストメント"
inline constexpr int kTextAdjustThisChannel = 2816;     // "このチャンネルを調整する"
inline constexpr int kTextAdjustOnePoint = 2817;        // "１点で調整"
inline constexpr int kTextAdjustTwoPoints = 2818;       // "２点で調整"
inline constexpr int kTextAdjustBefore = 2819;          // "調整前"
inline constexpr int kTextAdjustAfter = 2820;           // "調整後"
inline constexpr int kTextAdjustSend = 2821;            // "設定送信"
inline constexpr int kTextAdjustReset = 2822;           // "初期値に戻す"
inline constexpr int kTextAdjustSaveFile = 2823;        // "ファイル保存..."
inline constexpr int kTextAdjustLoadFile = 2824;        // "ファイル読込..."
inline constexpr int kTextAdjustColumnTime = 2825;      // "日時"
inline constexpr int kTextAdjustColumnChannel = 2826;   // "Ch."
inline constexpr int kTextAdjustColumnKind = 2827;      // "調整点"
inline constexpr int kTextAdjustColumnValues = 2828;    // "調整前 --> 調整後"

// ---------------------------------------------------------------------------
// Texts of this program's own beyond the logger's original table (ids from 3001).
inline constexpr int kTextNoBridgeAccess = 3001;  // the bridge %1 may not be opened: set the access rights

// Help menu: the capture of the next download's exchange, for a bug report.
inline constexpr int kTextCaptureMenu = 3050;      // the menu item "次回の吸い上げの通信を記録(&R)"
inline constexpr int kTextCaptureTip = 3051;       // its tool tip and status-bar prompt
inline constexpr int kTextCaptureArmed = 3052;     // armed; %1 the folder the capture will go to
inline constexpr int kTextCaptureDisarmed = 3053;  // the arming taken back
inline constexpr int kTextCaptureSaved = 3054;     // after the download; %1 the capture file
inline constexpr int kTextCaptureFailed = 3055;    // the capture file could not be made; %1 its path

// ---------------------------------------------------------------------------
// Resident launcher.
inline constexpr int kTextTrayTooltip = 103;           // "Tavlo 常駐部"

}  // namespace aq50
