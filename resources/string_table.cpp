// The string table. Texts are UTF-8 here and exactly as the Japanese user sees
// them; escapes (\n, \t) stand for the control characters they name. Both
// programs share the one table: the resident launcher's few texts sit beside
// the main program's.
//
// Every text the user reads is marked for translation in the context
// "StringTable", with its id's name as the disambiguation, so a catalogue can
// tell two equal Japanese texts apart and an outside catalogue can override one
// text by its name. Names that leave the program, format patterns and marks
// that read the same in every language carry no disambiguation and are never
// looked up.
#include <QCoreApplication>
#include <QHash>
#include <cstddef>

#include "string_table.h"
#include "text_ids.h"

namespace aq50::res {

namespace {

struct Entry {
  int id;
  struct {
    const char* source;
    const char* disambiguation;  // nullptr: never translated
  } text;
};

constexpr Entry kTable[] = {
    // Names the program shares with the system and with other programs: the document
    // template and title, the single-instance guard, the settings store's company key,
    // the main window's class (the launcher looks for it), the graph viewer's window
    // class, the three messages the device list view registers (in the order it
    // registers them), the data folder names, the help file and the model name.
    {kTextDocumentTemplate, {"AQ-50\n\nAQ-50\n\n\nAq50.Document\nAq50 Document", nullptr}},
    {kTextTitle, {"Tavlo for Windows", nullptr}},
    {kTextInstanceLock, {"Korvell_AQ-50_InitInstance", nullptr}},
    {kTextCompany, {"KORVELL CORPORATION", nullptr}},
    {kTextMainWindowClass, {"AQ50_Module", nullptr}},
    {kTextViewerWindowClass, {"__Korvell_Corp_-Plotvane-Ver120", nullptr}},
    {kTextMessageEndOfDrag, {"KvRecAq50_EndOfDragAqList", nullptr}},
    {kTextMessageMoveDrag, {"KvRecAq50_MoveDragAqList", nullptr}},
    {kTextMessageRedrawProperty, {"KvRecAq50_RedrawAqProperty", nullptr}},
    {kTextCompanyFolder, {"Korvell Corp", nullptr}},
    {kTextApplicationFolder, {"Tavlo for Windows", nullptr}},
    {kTextHelpFile, {"TavlonWin.chm", nullptr}},
    {kTextModelName, {"AQ-50", nullptr}},
    // Talking to loggers: the busy message, the failure report with its line and its
    // recording-in-progress note, the search results and the poll timer failure.
    {kTextCommunicationFailed, QT_TRANSLATE_NOOP3("StringTable", "通信に失敗しました。", "kTextCommunicationFailed")},
    {kTextBusy, QT_TRANSLATE_NOOP3("StringTable", "別の処理が通信中のため、通信できませんでした。 もう一度実行してください。", "kTextBusy")},
    {kTextReportIntro, QT_TRANSLATE_NOOP3("StringTable", "以下のデータロガーとの通信がエラーです。\n\n", "kTextReportIntro")},
    {kTextReportHead, QT_TRANSLATE_NOOP3("StringTable", "通信もしくは設定に失敗しました。", "kTextReportHead")},
    {kTextReportLine, QT_TRANSLATE_NOOP3("StringTable", "Name:%1\t Serial No.:%2  Error Code:%3  \n", "kTextReportLine")},
    {kTextReportRecordingNote, QT_TRANSLATE_NOOP3("StringTable", "\n\n(Error Code:%1 の場合は、現在記録中のための設定不可です。)", "kTextReportRecordingNote")},
    {kTextRecordingRefused, QT_TRANSLATE_NOOP3("StringTable", "現在記録中のため設定できません。\n\n記録停止後、再度設定や記録開始をしてください。", "kTextRecordingRefused")},
    {kTextNoLoggerConnected, QT_TRANSLATE_NOOP3("StringTable", "データロガーは接続されていません。", "kTextNoLoggerConnected")},
    {kTextTimerFailed, QT_TRANSLATE_NOOP3("StringTable", "タイマーの作成に失敗しました。現在値モニタは動作しません。", "kTextTimerFailed")},
    // Download tab and download run.
    {kTextHoursOutOfRange, QT_TRANSLATE_NOOP3("StringTable", "吸い上げ時間指定は1～99999までの値を入力して下さい。", "kTextHoursOutOfRange")},
    {kTextSelectLoggers, QT_TRANSLATE_NOOP3("StringTable", "データを吸い上げる機器を選択してください。", "kTextSelectLoggers")},
    {kTextDownloadDone, QT_TRANSLATE_NOOP3("StringTable", "記録データの吸い上げが終了しました。", "kTextDownloadDone")},
    {kTextDownloadCancelled, QT_TRANSLATE_NOOP3("StringTable", "データ吸い上げはキャンセルされました。", "kTextDownloadCancelled")},
    {kTextNoRecordedData, QT_TRANSLATE_NOOP3("StringTable", "[%1] はデータが記録されていません。", "kTextNoRecordedData")},
    {kTextSaveFailed, QT_TRANSLATE_NOOP3("StringTable", "ファイルの保存に失敗しました。", "kTextSaveFailed")},
    {kTextNoFileNoGraph, QT_TRANSLATE_NOOP3("StringTable", "ファイルが作成できなかったのでグラフは開けません。\n以下の原因が考えられます。\n\n１：ファイル保存フォルダにアクセス権がない。\n（アドミニ権限が無いアカウントで実行している場合\n権限のあるアカウントで保存先フォルダにアクセス権を与えてください。\nネット管理者の方がいる場合は、その方に権限を与えてもらってください。）\n\n２：保存先ディスクの空き容量がない。\n(保存先ドライブを変更してみてください。)", "kTextNoFileNoGraph")},
    {kTextSaveFilter, QT_TRANSLATE_NOOP3("StringTable", "Tavlo Data (*.thc)|*.thc||", "kTextSaveFilter")},
    {kTextReplaceFile, QT_TRANSLATE_NOOP3("StringTable", "%1 は既に存在します。\n上書きしますか?", "kTextReplaceFile")},
    // File name and folder dialog: folder list columns, the example name, messages.
    {kTextFolderColumnName, QT_TRANSLATE_NOOP3("StringTable", "機器名", "kTextFolderColumnName")},
    {kTextFolderColumnFolder, QT_TRANSLATE_NOOP3("StringTable", "フォルダ", "kTextFolderColumnFolder")},
    {kTextFolderColumnId, QT_TRANSLATE_NOOP3("StringTable", "内部ID", "kTextFolderColumnId")},
    {kTextFolderTooLong, QT_TRANSLATE_NOOP3("StringTable", "フォルダ名が長すぎます。", "kTextFolderTooLong")},
    {kTextSelectFolderRows, QT_TRANSLATE_NOOP3("StringTable", "設定する機器を選択してください。", "kTextSelectFolderRows")},
    {kTextExampleDeviceName, QT_TRANSLATE_NOOP3("StringTable", "DeviceName", "kTextExampleDeviceName")},
    {kTextExampleId, {"00001234", nullptr}},
    // Graph viewer start.
    {kTextGraphNotStarted, QT_TRANSLATE_NOOP3("StringTable", "グラフが起動できませんでした。", "kTextGraphNotStarted")},
    {kTextGraphNotOpened, QT_TRANSLATE_NOOP3("StringTable", "グラフが開けませんでした。\nスタートメニューより起動してください。", "kTextGraphNotOpened")},
    // Main frame: the tab frame's title, the close refusal, the status bar panes and
    // the selection messages of the command table.
    {kTextFrameTitle, QT_TRANSLATE_NOOP3("StringTable", "ﾌﾟﾛﾊﾟﾃｨ ｼｰﾄ", "kTextFrameTitle")},
    {kTextCannotExit, QT_TRANSLATE_NOOP3("StringTable", "データ吸い上げ中のため、終了できません。", "kTextCannotExit")},
    {kTextSettingsStoreRefused, QT_TRANSLATE_NOOP3("StringTable", "設定ファイル「%1」は通常のファイルではないため使用できません。\n既定の設定で動作し、設定は保存されません。", "kTextSettingsStoreRefused")},
    {kTextPaneMailIcon, QT_TRANSLATE_NOOP3("StringTable", "Mail Icon", "kTextPaneMailIcon")},
    {kTextPaneMailStatus, QT_TRANSLATE_NOOP3("StringTable", "Mail Status", "kTextPaneMailStatus")},
    {kTextPaneMonitorIcon, QT_TRANSLATE_NOOP3("StringTable", "Mon Icon", "kTextPaneMonitorIcon")},
    {kTextSelectToSet, QT_TRANSLATE_NOOP3("StringTable", "設定する機器を選択してください。", "kTextSelectToSet")},
    {kTextManySelected, QT_TRANSLATE_NOOP3("StringTable", "複数の機器が選択されています。\n設定を行うと、これらの機器は同じ設定になります。\n\n続行しますか？", "kTextManySelected")},
    {kTextSelectToMonitor, QT_TRANSLATE_NOOP3("StringTable", "モニタする機器を選択してください。", "kTextSelectToMonitor")},
    {kTextSelectOneToSet, QT_TRANSLATE_NOOP3("StringTable", "設定する機器を1台のみ選択してください。", "kTextSelectOneToSet")},
    {kTextSelectOneToAdjust, QT_TRANSLATE_NOOP3("StringTable", "調整する機器を１台のみ選択してください。", "kTextSelectOneToAdjust")},
    // Property pane: column titles, row labels and value texts.
    {kTextPropertyColumnLabel, QT_TRANSLATE_NOOP3("StringTable", "項目", "kTextPropertyColumnLabel")},
    {kTextPropertyColumnValue, QT_TRANSLATE_NOOP3("StringTable", "値", "kTextPropertyColumnValue")},
    {kTextRowDeviceName, QT_TRANSLATE_NOOP3("StringTable", "機器名称", "kTextRowDeviceName")},
    {kTextRowCh1Name, QT_TRANSLATE_NOOP3("StringTable", "CH1名前", "kTextRowCh1Name")},
    {kTextRowCh2Name, QT_TRANSLATE_NOOP3("StringTable", "CH2名前", "kTextRowCh2Name")},
    {kTextRowCh3Name, QT_TRANSLATE_NOOP3("StringTable", "CH3名前", "kTextRowCh3Name")},
    {kTextRowInterval, QT_TRANSLATE_NOOP3("StringTable", "記録インターバル", "kTextRowInterval")},
    {kTextRowStartTime, QT_TRANSLATE_NOOP3("StringTable", "記録開始日時", "kTextRowStartTime")},
    {kTextRowStartMode, QT_TRANSLATE_NOOP3("StringTable", "記録開始方法", "kTextRowStartMode")},
    {kTextRowRecordingMode, QT_TRANSLATE_NOOP3("StringTable", "記録モード", "kTextRowRecordingMode")},
    {kTextRowCh1Correction, QT_TRANSLATE_NOOP3("StringTable", "CH1補正", "kTextRowCh1Correction")},
    {kTextRowCh2Correction, QT_TRANSLATE_NOOP3("StringTable", "CH2補正", "kTextRowCh2Correction")},
    {kTextRowCh3Correction, QT_TRANSLATE_NOOP3("StringTable", "CH3補正", "kTextRowCh3Correction")},
    {kTextRowSerial, QT_TRANSLATE_NOOP3("StringTable", "内部ID", "kTextRowSerial")},
    {kTextRowSaveFolder, QT_TRANSLATE_NOOP3("StringTable", "データフォルダ", "kTextRowSaveFolder")},
    {kTextRowBattery, QT_TRANSLATE_NOOP3("StringTable", "電池レベル", "kTextRowBattery")},
    {kTextStartImmediate, QT_TRANSLATE_NOOP3("StringTable", "即時", "kTextStartImmediate")},
    {kTextStartReserved, QT_TRANSLATE_NOOP3("StringTable", "予約", "kTextStartReserved")},
    {kTextStartManual, QT_TRANSLATE_NOOP3("StringTable", "マニュアル", "kTextStartManual")},
    {kTextModeOneTime, QT_TRANSLATE_NOOP3("StringTable", "ワンタイム", "kTextModeOneTime")},
    {kTextModeEndless, QT_TRANSLATE_NOOP3("StringTable", "エンドレス", "kTextModeEndless")},
    {kTextCorrectionNone, QT_TRANSLATE_NOOP3("StringTable", "なし", "kTextCorrectionNone")},
    {kTextCorrectionSet, QT_TRANSLATE_NOOP3("StringTable", "有り", "kTextCorrectionSet")},
    {kTextBatteryOk, QT_TRANSLATE_NOOP3("StringTable", "あり", "kTextBatteryOk")},
    {kTextBatteryLow, QT_TRANSLATE_NOOP3("StringTable", "電池が残り少ない状態です", "kTextBatteryLow")},
    {kTextBatteryEmpty, QT_TRANSLATE_NOOP3("StringTable", "電池残量なし", "kTextBatteryEmpty")},
    // Shared text helpers: the characters a device name may not hold (backslash,
    // slash, colon, comma, semicolon, asterisk, question mark, double quote, less-than,
    // greater-than, bar, full stop, ampersand, number sign, blank), the month names of
    // the date styles and the help failure message.
    {kTextForbiddenChars, {"\\/:,;*?\"<>|.&# ", nullptr}},
    {kTextJanuary, {"Jan", nullptr}},
    {kTextJanuary + 1, {"Feb", nullptr}},
    {kTextJanuary + 2, {"Mar", nullptr}},
    {kTextJanuary + 3, {"Apr", nullptr}},
    {kTextJanuary + 4, {"May", nullptr}},
    {kTextJanuary + 5, {"Jun", nullptr}},
    {kTextJanuary + 6, {"Jul", nullptr}},
    {kTextJanuary + 7, {"Aug", nullptr}},
    {kTextJanuary + 8, {"Sep", nullptr}},
    {kTextJanuary + 9, {"Oct", nullptr}},
    {kTextJanuary + 10, {"Nov", nullptr}},
    {kTextJanuary + 11, {"Dec", nullptr}},
    {kTextHelpFailed, QT_TRANSLATE_NOOP3("StringTable", "ヘルプファイル <TavlonWin.chm> が起動できません。", "kTextHelpFailed")},
    // Units, the current value monitor and the current-data exchange file: unit texts
    // (also the data file's unit names), channel labels, the monitor title, its fonts
    // (heights 30 and 18, face), the highest/lowest value formats, the range messages
    // of the monitor settings dialog (interval, then graph data count) and the
    // no-value marks.
    {kTextUnitPpm, QT_TRANSLATE_NOOP3("StringTable", "ppm", "kTextUnitPpm")},
    {kTextUnitCelsius, QT_TRANSLATE_NOOP3("StringTable", "ﾟC", "kTextUnitCelsius")},
    {kTextUnitFahrenheit, QT_TRANSLATE_NOOP3("StringTable", "ﾟF", "kTextUnitFahrenheit")},
    {kTextUnitRh, QT_TRANSLATE_NOOP3("StringTable", "%RH", "kTextUnitRh")},
    {kTextUnitPercent, QT_TRANSLATE_NOOP3("StringTable", "%", "kTextUnitPercent")},
    {kTextLabelCo2, QT_TRANSLATE_NOOP3("StringTable", "CO2", "kTextLabelCo2")},
    {kTextLabelTemperature, QT_TRANSLATE_NOOP3("StringTable", "温度", "kTextLabelTemperature")},
    {kTextLabelHumidity, QT_TRANSLATE_NOOP3("StringTable", "湿度", "kTextLabelHumidity")},
    {kTextMonitorTitle, QT_TRANSLATE_NOOP3("StringTable", "現在値モニタ", "kTextMonitorTitle")},
    {kTextMonitorValueFontHeight, {"30", nullptr}},
    {kTextMonitorSmallFontHeight, {"18", nullptr}},
    {kTextMonitorFontFace, {"MS UI Gothic", nullptr}},
    {kTextHumidityFormat, QT_TRANSLATE_NOOP3("StringTable", "%1%", "kTextHumidityFormat")},
    {kTextCelsiusFormat, QT_TRANSLATE_NOOP3("StringTable", "%1ﾟC", "kTextCelsiusFormat")},
    {kTextFahrenheitFormat, QT_TRANSLATE_NOOP3("StringTable", "%1ﾟF", "kTextFahrenheitFormat")},
    {kTextMonitorIntervalRange, QT_TRANSLATE_NOOP3("StringTable", "取得間隔は %1秒～%2秒の範囲で入力してください。", "kTextMonitorIntervalRange")},
    {kTextMonitorGraphCountRange, QT_TRANSLATE_NOOP3("StringTable", "グラフデータ個数は %1～%2の範囲で入力してください。", "kTextMonitorGraphCountRange")},
    {kTextNoValueMonitor, {"-----", nullptr}},
    {kTextNoValueExchangeFile, {"-----", nullptr}},
    {kTextMonitorClearQuestion, QT_TRANSLATE_NOOP3("StringTable", "最大値、最小値をクリアしてよろしいですか？", "kTextMonitorClearQuestion")},
    // The monitor's desktop alerts: channel, limit, current value.
    // The capture of the next download's exchange (Help menu).
    {kTextCaptureMenu, QT_TRANSLATE_NOOP3("StringTable", "次回の吸い上げの通信を記録(&R)", "kTextCaptureMenu")},
    {kTextCaptureTip, QT_TRANSLATE_NOOP3("StringTable", "次回の吸い上げで機器との通信をファイルに記録します", "kTextCaptureTip")},
    {kTextCaptureArmed, QT_TRANSLATE_NOOP3("StringTable", "次回の吸い上げで機器との通信を記録します。\n記録ファイルは次のフォルダに保存されます。\n%1", "kTextCaptureArmed")},
    {kTextCaptureDisarmed, QT_TRANSLATE_NOOP3("StringTable", "次回の吸い上げの通信記録を取り消しました。", "kTextCaptureDisarmed")},
    {kTextCaptureSaved, QT_TRANSLATE_NOOP3("StringTable", "吸い上げの通信記録を保存しました。\n%1\n不具合を報告するときは、このファイルを添付してください。", "kTextCaptureSaved")},
    {kTextCaptureFailed, QT_TRANSLATE_NOOP3("StringTable", "通信記録ファイルを作成できませんでした。\n%1", "kTextCaptureFailed")},
    {kTextAlertAboveUpper, QT_TRANSLATE_NOOP3("StringTable", "%1が上限値 %2 を超えました。現在値 %3", "kTextAlertAboveUpper")},
    {kTextAlertBelowLower, QT_TRANSLATE_NOOP3("StringTable", "%1が下限値 %2 を下回りました。現在値 %3", "kTextAlertBelowLower")},
    {kTextAlertBackWithin, QT_TRANSLATE_NOOP3("StringTable", "%1が上下限値の範囲内に戻りました。現在値 %2", "kTextAlertBackWithin")},
    // Adjustment dialog: tab titles, the Fahrenheit note of a temperature formula and
    // the history list's value formats.
    {kTextTabCo2Sensor, QT_TRANSLATE_NOOP3("StringTable", "CO2センサ", "kTextTabCo2Sensor")},
    {kTextTabClimateSensor, QT_TRANSLATE_NOOP3("StringTable", "温度・湿度センサ", "kTextTabClimateSensor")},
    {kTextCelsiusNote, QT_TRANSLATE_NOOP3("StringTable", "ﾟCに直して算出", "kTextCelsiusNote")},
    {kTextHistoryTenthsFormat, {"%1 --> %2", nullptr}},
    {kTextHistoryTextFormat, {"%1 --> %2", nullptr}},
    // Names dialog and recording start tab: the length message and its field names.
    {kTextNameTooLong, QT_TRANSLATE_NOOP3("StringTable", "%1文字以内で入力してください。　<%2>", "kTextNameTooLong")},
    {kTextFieldDeviceName, QT_TRANSLATE_NOOP3("StringTable", "機器名称 ： ", "kTextFieldDeviceName")},
    {kTextFieldCh1, QT_TRANSLATE_NOOP3("StringTable", "Ch.1 : ", "kTextFieldCh1")},
    {kTextFieldCh2, QT_TRANSLATE_NOOP3("StringTable", "Ch.2 : ", "kTextFieldCh2")},
    {kTextFieldCh3, QT_TRANSLATE_NOOP3("StringTable", "Ch.3 : ", "kTextFieldCh3")},
    // Recording start tab: selection, result and check messages, the planned end of
    // endless recording, the tab's field names, the limit checks, the confirmation
    // and the warning disclaimer.
    {kTextSelectToCommunicate, QT_TRANSLATE_NOOP3("StringTable", "通信する機器を選択してください。", "kTextSelectToCommunicate")},
    {kTextRecordingStarted, QT_TRANSLATE_NOOP3("StringTable", "選択されているデータロガーの記録を開始しました。", "kTextRecordingStarted")},
    {kTextRecordingReserved, QT_TRANSLATE_NOOP3("StringTable", "選択されているデータロガーの記録開始を予約しました。", "kTextRecordingReserved")},
    {kTextStopQuestion, QT_TRANSLATE_NOOP3("StringTable", "選択されているデータロガーの記録を停止します。\n\nよろしいですか？", "kTextStopQuestion")},
    {kTextRecordingStopped, QT_TRANSLATE_NOOP3("StringTable", "選択されているデータロガーの記録を停止しました。", "kTextRecordingStopped")},
    {kTextSelectOneToReceive, QT_TRANSLATE_NOOP3("StringTable", "設定値を受信する機器を、１台のみ選択してください。", "kTextSelectOneToReceive")},
    {kTextSettingsReceived, QT_TRANSLATE_NOOP3("StringTable", "設定値を受信しました。", "kTextSettingsReceived")},
    {kTextButtonStartNote, QT_TRANSLATE_NOOP3("StringTable", "前回は、本体のボタンで記録が開始されました。(マニュアルスタート)", "kTextButtonStartNote")},
    {kTextStartInPast, QT_TRANSLATE_NOOP3("StringTable", "記録開始日時が、現在日時より過去を示しています。", "kTextStartInPast")},
    {kTextBadInterval, QT_TRANSLATE_NOOP3("StringTable", "記録間隔が不正な値です。", "kTextBadInterval")},
    {kTextNamesEmpty, QT_TRANSLATE_NOOP3("StringTable", "機器名、チャンネル名は１文字以上入力してください。", "kTextNamesEmpty")},
    {kTextEndless, QT_TRANSLATE_NOOP3("StringTable", "Endless", "kTextEndless")},
    {kTextRecFieldCh1, QT_TRANSLATE_NOOP3("StringTable", "CH.1 : ", "kTextRecFieldCh1")},
    {kTextRecFieldCh2, QT_TRANSLATE_NOOP3("StringTable", "CH.2 : ", "kTextRecFieldCh2")},
    {kTextRecFieldCh3, QT_TRANSLATE_NOOP3("StringTable", "CH.3 : ", "kTextRecFieldCh3")},
    {kTextNameNotShiftJis, QT_TRANSLATE_NOOP3("StringTable", "データロガーに保存できない文字が含まれています。　<%1>", "kTextNameNotShiftJis")},
    {kTextNotANumber, QT_TRANSLATE_NOOP3("StringTable", "数値を正しく入力してください。", "kTextNotANumber")},
    {kTextOutOfRange, QT_TRANSLATE_NOOP3("StringTable", "入力されたデータの範囲は有効ではありません。", "kTextOutOfRange")},
    {kTextLowerAboveUpper, QT_TRANSLATE_NOOP3("StringTable", "入力された下限値が上限値より大きくなっています。", "kTextLowerAboveUpper")},
    {kTextConfirmRecStart, QT_TRANSLATE_NOOP3("StringTable", "注意！\n\n記録を開始すると現在記録されているデータは全て消去されます。\n記録を開始してもよろしいですか？", "kTextConfirmRecStart")},
    {kTextLimitDisclaimer, QT_TRANSLATE_NOOP3("StringTable", "The Warning Monitoring function provided in the AQ-50 is for informational purposes only. By clicking \"I Agree\" button below you confirm your understanding that it is not to be relied upon for human health or safety.", "kTextLimitDisclaimer")},
    // Device settings: the names check, the send results, the auto-calibration steps and
    // the air-pressure input messages. The device-name message takes the forbidden set.
    {kTextNamesMissing, QT_TRANSLATE_NOOP3("StringTable", "機器名、チャンネル名を入力してください。", "kTextNamesMissing")},
    {kTextDeviceNameChars, QT_TRANSLATE_NOOP3("StringTable", "機器名には全角文字と%1スペースは使用できません。", "kTextDeviceNameChars")},
    {kTextSendDone, QT_TRANSLATE_NOOP3("StringTable", "送信が終了しました。", "kTextSendDone")},
    {kTextLoggerVanished, QT_TRANSLATE_NOOP3("StringTable", "設定の途中で認識できなくなった機器があります。\n\nその機器には設定を送信できませんでした。", "kTextLoggerVanished")},
    {kTextReadSettingFailed, QT_TRANSLATE_NOOP3("StringTable", "設定の取得に失敗しました。", "kTextReadSettingFailed")},
    {kTextAutoCalStopQuestion, QT_TRANSLATE_NOOP3("StringTable", "オートキャリブレーション設定を行うには記録を停止する必要があります。\n宜しいですか？", "kTextAutoCalStopQuestion")},
    {kTextRecordsWillBeErased, QT_TRANSLATE_NOOP3("StringTable", "記録を開始すると現在記録されているデータは全て消去されます。", "kTextRecordsWillBeErased")},
    {kTextPowerOff, QT_TRANSLATE_NOOP3("StringTable", "機器本体からACアダプタを抜いてPOWERスイッチをOFFにして下さい。", "kTextPowerOff")},
    {kTextPowerOn, QT_TRANSLATE_NOOP3("StringTable", "再度ACアダプタを接続し、POWERスイッチをONにして下さい。\n記録を開始します。", "kTextPowerOn")},
    {kTextSettingDone, QT_TRANSLATE_NOOP3("StringTable", "設定は終了しました。", "kTextSettingDone")},
    {kTextSendFailed, QT_TRANSLATE_NOOP3("StringTable", "送信に失敗しました。", "kTextSendFailed")},
    // Adjustment: its messages and the labels of its dialog.
    {kTextAdjustFlatLine, QT_TRANSLATE_NOOP3("StringTable", "入力値から補正式(Y=aX+b)を求めますが\n傾きaが0にならないように入力してください。", "kTextAdjustFlatLine")},
    {kTextAdjustSlopeLimit, QT_TRANSLATE_NOOP3("StringTable", "入力値から補正式(Y=aX+b)を求めますが\n傾きaは、%1より大、%2以下になるように入力してください。\n\n詳しくはヘルプをご覧ください。", "kTextAdjustSlopeLimit")},
    {kTextAdjustInterceptLimit, QT_TRANSLATE_NOOP3("StringTable", "入力値から補正式(Y=aX+b)を求めますが\n切片bは、%1以上、%2以下になるように入力してください。\n\n詳しくはヘルプをご覧ください。", "kTextAdjustInterceptLimit")},
    {kTextAdjustExplanation, QT_TRANSLATE_NOOP3("StringTable", "CH:%1\n\n %2 (今回の入力値から)、\n %3 (本体初期値から) という補正式になります。", "kTextAdjustExplanation")},
    {kTextAdjustUnchanged, QT_TRANSLATE_NOOP3("StringTable", "変更なし", "kTextAdjustUnchanged")},
    {kTextAdjustConfirmCo2, QT_TRANSLATE_NOOP3("StringTable", "CH:1 %1\nという補正式になります。\n\n送信してよろしいですか？", "kTextAdjustConfirmCo2")},
    {kTextAdjustConfirmClimate, QT_TRANSLATE_NOOP3("StringTable", "CH:2 %1\nCH:3 %2\nという補正式になります。\n\n送信してよろしいですか？", "kTextAdjustConfirmClimate")},
    {kTextAdjustResetQuestion, QT_TRANSLATE_NOOP3("StringTable", "選択されている機器のアジャストメント設定を初期化します。\n\nよろしいですか？", "kTextAdjustResetQuestion")},
    {kTextAdjustLogFailed, QT_TRANSLATE_NOOP3("StringTable", "アジャストメント履歴ファイルの保存に失敗しました。 (code=%1)", "kTextAdjustLogFailed")},
    {kTextAdjustHistoryFailed, QT_TRANSLATE_NOOP3("StringTable", "アジャストメント履歴の取得に失敗しました。", "kTextAdjustHistoryFailed")},
    {kTextAdjustFileSaved, QT_TRANSLATE_NOOP3("StringTable", "ファイルの保存が終了しました。", "kTextAdjustFileSaved")},
    {kTextAdjustFileReadFailed, QT_TRANSLATE_NOOP3("StringTable", "ファイルの読み込みに失敗しました。", "kTextAdjustFileReadFailed")},
    {kTextAdjustFileLoaded, QT_TRANSLATE_NOOP3("StringTable", "ファイルの読み込みが終了しました。", "kTextAdjustFileLoaded")},
    {kTextAdjustNotAdjustmentFile, QT_TRANSLATE_NOOP3("StringTable", "AQ-50アジャストメント情報ファイルではありません。", "kTextAdjustNotAdjustmentFile")},
    {kTextAdjustInputTooLong, QT_TRANSLATE_NOOP3("StringTable", "%1文字以内で入力してください。", "kTextAdjustInputTooLong")},
    {kTextAdjustCaption, QT_TRANSLATE_NOOP3("StringTable", "アジャストメント", "kTextAdjustCaption")},
    {kTextAdjustThisChannel, QT_TRANSLATE_NOOP3("StringTable", "このチャンネルを調整する", "kTextAdjustThisChannel")},
    {kTextAdjustOnePoint, QT_TRANSLATE_NOOP3("StringTable", "１点で調整", "kTextAdjustOnePoint")},
    {kTextAdjustTwoPoints, QT_TRANSLATE_NOOP3("StringTable", "２点で調整", "kTextAdjustTwoPoints")},
    {kTextAdjustBefore, QT_TRANSLATE_NOOP3("StringTable", "調整前", "kTextAdjustBefore")},
    {kTextAdjustAfter, QT_TRANSLATE_NOOP3("StringTable", "調整後", "kTextAdjustAfter")},
    {kTextAdjustSend, QT_TRANSLATE_NOOP3("StringTable", "設定送信", "kTextAdjustSend")},
    {kTextAdjustReset, QT_TRANSLATE_NOOP3("StringTable", "初期値に戻す", "kTextAdjustReset")},
    {kTextAdjustSaveFile, QT_TRANSLATE_NOOP3("StringTable", "ファイル保存...", "kTextAdjustSaveFile")},
    {kTextAdjustLoadFile, QT_TRANSLATE_NOOP3("StringTable", "ファイル読込...", "kTextAdjustLoadFile")},
    {kTextAdjustColumnTime, QT_TRANSLATE_NOOP3("StringTable", "日時", "kTextAdjustColumnTime")},
    {kTextAdjustColumnChannel, QT_TRANSLATE_NOOP3("StringTable", "Ch.", "kTextAdjustColumnChannel")},
    {kTextAdjustColumnKind, QT_TRANSLATE_NOOP3("StringTable", "調整点", "kTextAdjustColumnKind")},
    {kTextAdjustColumnValues, QT_TRANSLATE_NOOP3("StringTable", "調整前 --> 調整後", "kTextAdjustColumnValues")},
    // Resident launcher: the tray icon's tool tip.
    // The program's own texts: a bridge the user may not open.
    {kTextNoBridgeAccess, QT_TRANSLATE_NOOP3("StringTable", "USBシリアル変換器 %1 を開く権限がないため、データロガーと通信できません。\n"
     "「ヘルプ」メニューの「機器を認識しないときは」の手順でアクセス権を設定してから、"
     "データロガーを接続し直してください。", "kTextNoBridgeAccess")},
    {kTextTrayTooltip, QT_TRANSLATE_NOOP3("StringTable", "Tavlo 常駐部", "kTextTrayTooltip")},
};

// An id given twice would make one of the two texts unreachable.
constexpr bool IdsAreUnique() {
  constexpr auto n = sizeof(kTable) / sizeof(kTable[0]);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (kTable[i].id == kTable[j].id) return false;
  return true;
}
static_assert(IdsAreUnique(), "every id of the string table must appear once");

const QHash<int, const Entry*>& Table() {
  static const QHash<int, const Entry*> table = [] {
    QHash<int, const Entry*> t;
    for (const Entry& e : kTable) t.insert(e.id, &e);
    return t;
  }();
  return table;
}

}  // namespace

QString Text(int id) {
  const Entry* e = Table().value(id);
  if (e == nullptr) return {};
  if (e->text.disambiguation == nullptr) return QString::fromUtf8(e->text.source);
  return QCoreApplication::translate(kTranslationContext, e->text.source, e->text.disambiguation);
}

QString SourceText(int id) {
  const Entry* e = Table().value(id);
  return e == nullptr ? QString() : QString::fromUtf8(e->text.source);
}

bool HasText(int id) { return Table().contains(id); }

std::vector<TextEntry> AllTexts() {
  std::vector<TextEntry> all;
  for (const Entry& e : kTable) all.push_back({e.id, e.text.source, e.text.disambiguation});
  return all;
}

QString FormatText(const QString& pattern, const QStringList& args) {
  const auto digit = [&pattern](qsizetype at) {
    return at < pattern.size() && pattern.at(at) >= u'0' && pattern.at(at) <= u'9';
  };
  QString out;
  out.reserve(pattern.size());
  const qsizetype n = pattern.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = pattern.at(i);
    if (c != u'%' || !digit(i + 1) || pattern.at(i + 1) == u'0') {
      out += c;
      continue;
    }
    // One or two digits, as Qt reads its numbered placeholders.
    const qsizetype end = digit(i + 2) ? i + 3 : i + 2;
    const int number = QStringView(pattern).mid(i + 1, end - i - 1).toInt();
    if (number > args.size()) {
      out += QStringView(pattern).mid(i, end - i);
    } else {
      out += args.at(number - 1);
    }
    i = end - 1;
  }
  return out;
}

QString Format(int id, const QStringList& args) { return FormatText(Text(id), args); }

}  // namespace aq50::res
