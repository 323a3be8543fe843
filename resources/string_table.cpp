// The string table. Texts are UTF-8 here and exactly as the user sees them;
// escapes (\n, \t) stand for the control characters they name. Both programs
// share the one table: the resident launcher's few texts sit beside the main
// program's.
#include <QHash>
#include <cstddef>

#include "string_table.h"
#include "text_ids.h"

namespace aq50::res {

namespace {

struct Entry {
  int id;
  const char* text;
};

constexpr Entry kTable[] = {
    // Names the program shares with the system and with other programs: the document
    // template and title, the single-instance guard, the settings store's company key,
    // the main window's class (the launcher looks for it), the graph viewer's window
    // class, the three messages the device list view registers (in the order it
    // registers them), the data folder names, the help file and the model name.
    {kTextDocumentTemplate, "AQ-50\n\nAQ-50\n\n\nAq50.Document\nAq50 Document"},
    {kTextTitle, "Tavlo for Windows"},
    {kTextInstanceLock, "Korvell_AQ-50_InitInstance"},
    {kTextCompany, "KORVELL CORPORATION"},
    {kTextMainWindowClass, "AQ50_Module"},
    {kTextViewerWindowClass, "__Korvell_Corp_-Plotvane-Ver120"},
    {kTextMessageEndOfDrag, "KvRecAq50_EndOfDragAqList"},
    {kTextMessageMoveDrag, "KvRecAq50_MoveDragAqList"},
    {kTextMessageRedrawProperty, "KvRecAq50_RedrawAqProperty"},
    {kTextCompanyFolder, "Korvell Corp"},
    {kTextApplicationFolder, "Tavlo for Windows"},
    {kTextHelpFile, "TavlonWin.chm"},
    {kTextModelName, "AQ-50"},
    // Talking to loggers: the busy message, the failure report with its line and its
    // recording-in-progress note, the search results and the poll timer failure.
    {kTextCommunicationFailed, "通信に失敗しました。"},
    {kTextBusy, "別の処理が通信中のため、通信できませんでした。 もう一度実行してください。"},
    {kTextReportIntro, "以下のデータロガーとの通信がエラーです。\n\n"},
    {kTextReportHead, "通信もしくは設定に失敗しました。"},
    {kTextReportLine, "Name:%1\t Serial No.:%2  Error Code:%3  \n"},
    {kTextReportRecordingNote, "\n\n(Error Code:%1 の場合は、現在記録中のための設定不可です。)"},
    {kTextRecordingRefused, "現在記録中のため設定できません。\n\n記録停止後、再度設定や記録開始をしてください。"},
    {kTextNoLoggerConnected, "データロガーは接続されていません。"},
    {kTextTimerFailed, "タイマーの作成に失敗しました。現在値モニタは動作しません。"},
    // Download tab and download run.
    {kTextHoursOutOfRange, "吸い上げ時間指定は1～99999までの値を入力して下さい。"},
    {kTextSelectLoggers, "データを吸い上げる機器を選択してください。"},
    {kTextDownloadDone, "記録データの吸い上げが終了しました。"},
    {kTextDownloadCancelled, "データ吸い上げはキャンセルされました。"},
    {kTextNoRecordedData, "[%1] はデータが記録されていません。"},
    {kTextSaveFailed, "ファイルの保存に失敗しました。"},
    {kTextNoFileNoGraph, "ファイルが作成できなかったのでグラフは開けません。\n以下の原因が考えられます。\n\n１：ファイル保存フォルダにアクセス権がない。\n（アドミニ権限が無いアカウントで実行している場合\n権限のあるアカウントで保存先フォルダにアクセス権を与えてください。\nネット管理者の方がいる場合は、その方に権限を与えてもらってください。）\n\n２：保存先ディスクの空き容量がない。\n(保存先ドライブを変更してみてください。)"},
    {kTextSaveFilter, "Tavlo Data (*.thc)|*.thc||"},
    {kTextReplaceFile, "%1 は既に存在します。\n上書きしますか?"},
    // File name and folder dialog: folder list columns, the example name, messages.
    {kTextFolderColumnName, "機器名"},
    {kTextFolderColumnFolder, "フォルダ"},
    {kTextFolderColumnId, "内部ID"},
    {kTextFolderTooLong, "フォルダ名が長すぎます。"},
    {kTextSelectFolderRows, "設定する機器を選択してください。"},
    {kTextExampleDeviceName, "DeviceName"},
    {kTextExampleId, "00001234"},
    // Graph viewer start.
    {kTextGraphNotStarted, "グラフが起動できませんでした。"},
    {kTextGraphNotOpened, "グラフが開けませんでした。\nスタートメニューより起動してください。"},
    // Main frame: the tab frame's title, the close refusal, the status bar panes and
    // the selection messages of the command table.
    {kTextFrameTitle, "ﾌﾟﾛﾊﾟﾃｨ ｼｰﾄ"},
    {kTextCannotExit, "データ吸い上げ中のため、終了できません。"},
    {kTextSettingsStoreRefused, "設定ファイル「%1」は通常のファイルではないため使用できません。\n既定の設定で動作し、設定は保存されません。"},
    {kTextPaneMailIcon, "Mail Icon"},
    {kTextPaneMailStatus, "Mail Status"},
    {kTextPaneMonitorIcon, "Mon Icon"},
    {kTextSelectToSet, "設定する機器を選択してください。"},
    {kTextManySelected, "複数の機器が選択されています。\n設定を行うと、これらの機器は同じ設定になります。\n\n続行しますか？"},
    {kTextSelectToMonitor, "モニタする機器を選択してください。"},
    {kTextSelectOneToSet, "設定する機器を1台のみ選択してください。"},
    {kTextSelectOneToAdjust, "調整する機器を１台のみ選択してください。"},
    // Property pane: column titles, row labels and value texts.
    {kTextPropertyColumnLabel, "項目"},
    {kTextPropertyColumnValue, "値"},
    {kTextRowDeviceName, "機器名称"},
    {kTextRowCh1Name, "CH1名前"},
    {kTextRowCh2Name, "CH2名前"},
    {kTextRowCh3Name, "CH3名前"},
    {kTextRowInterval, "記録インターバル"},
    {kTextRowStartTime, "記録開始日時"},
    {kTextRowStartMode, "記録開始方法"},
    {kTextRowRecordingMode, "記録モード"},
    {kTextRowCh1Correction, "CH1補正"},
    {kTextRowCh2Correction, "CH2補正"},
    {kTextRowCh3Correction, "CH3補正"},
    {kTextRowSerial, "内部ID"},
    {kTextRowSaveFolder, "データフォルダ"},
    {kTextRowBattery, "電池レベル"},
    {kTextStartImmediate, "即時"},
    {kTextStartReserved, "予約"},
    {kTextStartManual, "マニュアル"},
    {kTextModeOneTime, "ワンタイム"},
    {kTextModeEndless, "エンドレス"},
    {kTextCorrectionNone, "なし"},
    {kTextCorrectionSet, "有り"},
    {kTextBatteryOk, "あり"},
    {kTextBatteryLow, "電池が残り少ない状態です"},
    {kTextBatteryEmpty, "電池残量なし"},
    // Shared text helpers: the characters a device name may not hold (backslash,
    // slash, colon, comma, semicolon, asterisk, question mark, double quote, less-than,
    // greater-than, bar, full stop, ampersand, number sign, blank), the month names of
    // the date styles and the help failure message.
    {kTextForbiddenChars, "\\/:,;*?\"<>|.&# "},
    {kTextJanuary, "Jan"},
    {kTextJanuary + 1, "Feb"},
    {kTextJanuary + 2, "Mar"},
    {kTextJanuary + 3, "Apr"},
    {kTextJanuary + 4, "May"},
    {kTextJanuary + 5, "Jun"},
    {kTextJanuary + 6, "Jul"},
    {kTextJanuary + 7, "Aug"},
    {kTextJanuary + 8, "Sep"},
    {kTextJanuary + 9, "Oct"},
    {kTextJanuary + 10, "Nov"},
    {kTextJanuary + 11, "Dec"},
    {kTextHelpFailed, "ヘルプファイル <TavlonWin.chm> が起動できません。"},
    // Units, the current value monitor and the current-data exchange file: unit texts
    // (also the data file's unit names), channel labels, the monitor title, its fonts
    // (heights 30 and 18, face), the highest/lowest value formats, the range messages
    // of the monitor settings dialog (interval, then graph data count) and the
    // no-value marks.
    {kTextUnitPpm, "ppm"},
    {kTextUnitCelsius, "ﾟC"},
    {kTextUnitFahrenheit, "ﾟF"},
    {kTextUnitRh, "%RH"},
    {kTextUnitPercent, "%"},
    {kTextLabelCo2, "CO2"},
    {kTextLabelTemperature, "温度"},
    {kTextLabelHumidity, "湿度"},
    {kTextMonitorTitle, "現在値モニタ"},
    {kTextMonitorValueFontHeight, "30"},
    {kTextMonitorSmallFontHeight, "18"},
    {kTextMonitorFontFace, "MS UI Gothic"},
    {kTextHumidityFormat, "%1%"},
    {kTextCelsiusFormat, "%1ﾟC"},
    {kTextFahrenheitFormat, "%1ﾟF"},
    {kTextMonitorIntervalRange, "取得間隔は %1秒～%2秒の範囲で入力してください。"},
    {kTextMonitorGraphCountRange, "グラフデータ個数は %1～%2の範囲で入力してください。"},
    {kTextNoValueMonitor, "-----"},
    {kTextNoValueExchangeFile, "-----"},
    {kTextMonitorClearQuestion, "最大値、最小値をクリアしてよろしいですか？"},
    // The monitor's desktop alerts: channel, limit, current value.
    // The capture of the next download's exchange (Help menu).
    {kTextCaptureMenu, "次回の吸い上げの通信を記録(&R)"},
    {kTextCaptureTip, "次回の吸い上げで機器との通信をファイルに記録します"},
    {kTextCaptureArmed, "次回の吸い上げで機器との通信を記録します。\n記録ファイルは次のフォルダに保存されます。\n%1"},
    {kTextCaptureDisarmed, "次回の吸い上げの通信記録を取り消しました。"},
    {kTextCaptureSaved, "吸い上げの通信記録を保存しました。\n%1\n不具合を報告するときは、このファイルを添付してください。"},
    {kTextCaptureFailed, "通信記録ファイルを作成できませんでした。\n%1"},
    {kTextAlertAboveUpper, "%1が上限値 %2 を超えました。現在値 %3"},
    {kTextAlertBelowLower, "%1が下限値 %2 を下回りました。現在値 %3"},
    {kTextAlertBackWithin, "%1が上下限値の範囲内に戻りました。現在値 %2"},
    // Adjustment dialog: tab titles, the Fahrenheit note of a temperature formula and
    // the history list's value formats.
    {kTextTabCo2Sensor, "CO2センサ"},
    {kTextTabClimateSensor, "温度・湿度センサ"},
    {kTextCelsiusNote, "ﾟCに直して算出"},
    {kTextHistoryTenthsFormat, "%1 --> %2"},
    {kTextHistoryTextFormat, "%1 --> %2"},
    // Names dialog and recording start tab: the length message and its field names.
    {kTextNameTooLong, "%1文字以内で入力してください。　<%2>"},
    {kTextFieldDeviceName, "機器名称 ： "},
    {kTextFieldCh1, "Ch.1 : "},
    {kTextFieldCh2, "Ch.2 : "},
    {kTextFieldCh3, "Ch.3 : "},
    // Recording start tab: selection, result and check messages, the planned end of
    // endless recording, the tab's field names, the limit checks, the confirmation
    // and the warning disclaimer.
    {kTextSelectToCommunicate, "通信する機器を選択してください。"},
    {kTextRecordingStarted, "選択されているデータロガーの記録を開始しました。"},
    {kTextRecordingReserved, "選択されているデータロガーの記録開始を予約しました。"},
    {kTextStopQuestion, "選択されているデータロガーの記録を停止します。\n\nよろしいですか？"},
    {kTextRecordingStopped, "選択されているデータロガーの記録を停止しました。"},
    {kTextSelectOneToReceive, "設定値を受信する機器を、１台のみ選択してください。"},
    {kTextSettingsReceived, "設定値を受信しました。"},
    {kTextButtonStartNote, "前回は、本体のボタンで記録が開始されました。(マニュアルスタート)"},
    {kTextStartInPast, "記録開始日時が、現在日時より過去を示しています。"},
    {kTextBadInterval, "記録間隔が不正な値です。"},
    {kTextNamesEmpty, "機器名、チャンネル名は１文字以上入力してください。"},
    {kTextEndless, "Endless"},
    {kTextRecFieldCh1, "CH.1 : "},
    {kTextRecFieldCh2, "CH.2 : "},
    {kTextRecFieldCh3, "CH.3 : "},
    {kTextNameNotShiftJis, "データロガーに保存できない文字が含まれています。　<%1>"},
    {kTextNotANumber, "数値を正しく入力してください。"},
    {kTextOutOfRange, "入力されたデータの範囲は有効ではありません。"},
    {kTextLowerAboveUpper, "入力された下限値が上限値より大きくなっています。"},
    {kTextConfirmRecStart, "注意！\n\n記録を開始すると現在記録されているデータは全て消去されます。\n記録を開始してもよろしいですか？"},
    {kTextLimitDisclaimer, "The Warning Monitoring function provided in the AQ-50 is for informational purposes only. By clicking \"I Agree\" button below you confirm your understanding that it is not to be relied upon for human health or safety."},
    // Device settings: the names check, the send results, the auto-calibration steps and
    // the air-pressure input messages. The device-name message takes the forbidden set.
    {kTextNamesMissing, "機器名、チャンネル名を入力してください。"},
    {kTextDeviceNameChars, "機器名には全角文字と%1スペースは使用できません。"},
    {kTextSendDone, "送信が終了しました。"},
    {kTextLoggerVanished, "設定の途中で認識できなくなった機器があります。\n\nその機器には設定を送信できませんでした。"},
    {kTextReadSettingFailed, "設定の取得に失敗しました。"},
    {kTextAutoCalStopQuestion, "オートキャリブレーション設定を行うには記録を停止する必要があります。\n宜しいですか？"},
    {kTextRecordsWillBeErased, "記録を開始すると現在記録されているデータは全て消去されます。"},
    {kTextPowerOff, "機器本体からACアダプタを抜いてPOWERスイッチをOFFにして下さい。"},
    {kTextPowerOn, "再度ACアダプタを接続し、POWERスイッチをONにして下さい。\n記録を開始します。"},
    {kTextSettingDone, "設定は終了しました。"},
    {kTextSendFailed, "送信に失敗しました。"},
    // Adjustment: its messages and the labels of its dialog.
    {kTextAdjustFlatLine, "入力値から補正式(Y=aX+b)を求めますが\n傾きaが0にならないように入力してください。"},
    {kTextAdjustSlopeLimit,
     "入力値から補正式(Y=aX+b)を求めますが\n傾きaは、%1より大、%2以下になるように入力してください。\n\n詳しくはヘルプをご覧ください。"},
    {kTextAdjustInterceptLimit,
     "入力値から補正式(Y=aX+b)を求めますが\n切片bは、%1以上、%2以下になるように入力してください。\n\n詳しくはヘルプをご覧ください。"},
    {kTextAdjustExplanation, "CH:%1\n\n %2 (今回の入力値から)、\n %3 (本体初期値から) という補正式になります。"},
    {kTextAdjustUnchanged, "変更なし"},
    {kTextAdjustConfirmCo2, "CH:1 %1\nという補正式になります。\n\n送信してよろしいですか？"},
    {kTextAdjustConfirmClimate, "CH:2 %1\nCH:3 %2\nという補正式になります。\n\n送信してよろしいですか？"},
    {kTextAdjustResetQuestion, "選択されている機器のアジャストメント設定を初期化します。\n\nよろしいですか？"},
    {kTextAdjustLogFailed, "アジャストメント履歴ファイルの保存に失敗しました。 (code=%1)"},
    {kTextAdjustHistoryFailed, "アジャストメント履歴の取得に失敗しました。"},
    {kTextAdjustFileSaved, "ファイルの保存が終了しました。"},
    {kTextAdjustFileReadFailed, "ファイルの読み込みに失敗しました。"},
    {kTextAdjustFileLoaded, "ファイルの読み込みが終了しました。"},
    {kTextAdjustNotAdjustmentFile, "AQ-50アジャストメント情報ファイルではありません。"},
    {kTextAdjustInputTooLong, "%1文字以内で入力してください。"},
    {kTextAdjustCaption, "アジャストメント"},
    {kTextAdjustThisChannel, "このチャンネルを調整する"},
    {kTextAdjustOnePoint, "１点で調整"},
    {kTextAdjustTwoPoints, "２点で調整"},
    {kTextAdjustBefore, "調整前"},
    {kTextAdjustAfter, "調整後"},
    {kTextAdjustSend, "設定送信"},
    {kTextAdjustReset, "初期値に戻す"},
    {kTextAdjustSaveFile, "ファイル保存..."},
    {kTextAdjustLoadFile, "ファイル読込..."},
    {kTextAdjustColumnTime, "日時"},
    {kTextAdjustColumnChannel, "Ch."},
    {kTextAdjustColumnKind, "調整点"},
    {kTextAdjustColumnValues, "調整前 --> 調整後"},
    // Resident launcher: the tray icon's tool tip.
    // The program's own texts: a bridge the user may not open.
    {kTextNoBridgeAccess,
     "USBシリアル変換器 %1 を開く権限がないため、データロガーと通信できません。\n"
     "「ヘルプ」メニューの「機器を認識しないときは」の手順でアクセス権を設定してから、"
     "データロガーを接続し直してください。"},
    {kTextTrayTooltip, "Tavlo 常駐部"},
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

const QHash<int, QString>& Table() {
  static const QHash<int, QString> table = [] {
    QHash<int, QString> t;
    for (const Entry& e : kTable) t.insert(e.id, QString::fromUtf8(e.text));
    return t;
  }();
  return table;
}

}  // namespace

QString Text(int id) { return Table().value(id); }
bool HasText(int id) { return Table().contains(id); }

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
