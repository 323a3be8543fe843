// The string table. Texts are UTF-8 here and exactly as the user sees them;
// escapes (\n, \t) stand for the control characters they name. Both programs
// share the one table: the resident launcher's few texts sit beside the main
// program's.
#include <QHash>
#include <cstddef>

#include "string_table.h"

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
    {128, "AQ-50\n\nAQ-50\n\n\nAq50.Document\nAq50 Document"},
    {2050, "Tavlo for Windows"},
    {1026, "Korvell_AQ-50_InitInstance"},
    {2618, "KORVELL CORPORATION"},
    {2604, "AQ50_Module"},
    {2609, "__Korvell_Corp_-Plotvane-Ver120"},
    {2634, "KvRecAq50_EndOfDragAqList"},
    {2635, "KvRecAq50_MoveDragAqList"},
    {2636, "KvRecAq50_RedrawAqProperty"},
    {2643, "Korvell Corp"},
    {2644, "Tavlo for Windows"},
    {2607, "TavlonWin.chm"},
    {2637, "AQ-50"},
    // Talking to loggers: the busy message, the failure report with its line and its
    // recording-in-progress note, the search results and the poll timer failure.
    {2060, "通信に失敗しました。"},
    {2066, "別の処理が通信中のため、通信できませんでした。 もう一度実行してください。"},
    {2068, "以下のデータロガーとの通信がエラーです。\n\n"},
    {2070, "通信もしくは設定に失敗しました。"},
    {2271, "Name:%s\t Serial No.:%s  Error Code:%d  \n"},
    {2272, "\n\n(Error Code:%d の場合は、現在記録中のための設定不可です。)"},
    {2500, "現在記録中のため設定できません。\n\n記録停止後、再度設定や記録開始をしてください。"},
    {2137, "データロガーは接続されていません。"},
    {2053, "タイマーの作成に失敗しました。現在値モニタは動作しません。"},
    // Download tab and download run.
    {2156, "吸い上げ時間指定は1～99999までの値を入力して下さい。"},
    {2180, "データを吸い上げる機器を選択してください。"},
    {2191, "記録データの吸い上げが終了しました。"},
    {2192, "データ吸い上げはキャンセルされました。"},
    {2193, "[%s] はデータが記録されていません。"},
    {2057, "ファイルの保存に失敗しました。"},
    {2079, "ファイルが作成できなかったのでグラフは開けません。\n以下の原因が考えられます。\n\n１：ファイル保存フォルダにアクセス権がない。\n（アドミニ権限が無いアカウントで実行している場合\n権限のあるアカウントで保存先フォルダにアクセス権を与えてください。\nネット管理者の方がいる場合は、その方に権限を与えてもらってください。）\n\n２：保存先ディスクの空き容量がない。\n(保存先ドライブを変更してみてください。)"},
    {2194, "Tavlo Data (*.thc)|*.thc||"},
    // File name and folder dialog: folder list columns, the example name, messages.
    {2170, "機器名"},
    {2171, "フォルダ"},
    {2172, "内部ID"},
    {2173, "フォルダ名が長すぎます。"},
    {2174, "設定する機器を選択してください。"},
    {2611, "DeviceName"},
    {2612, "00001234"},
    // Graph viewer start.
    {2090, "グラフが起動できませんでした。"},
    {2181, "グラフが開けませんでした。\nスタートメニューより起動してください。"},
    // Main frame: the tab frame's title, the close refusal, the status bar panes and
    // the selection messages of the command table.
    {102, "ﾌﾟﾛﾊﾟﾃｨ ｼｰﾄ"},
    {2091, "データ吸い上げ中のため、終了できません。"},
    {59143, "Mail Icon"},
    {59144, "Mail Status"},
    {59145, "Mon Icon"},
    {2126, "設定する機器を選択してください。"},
    {2127, "複数の機器が選択されています。\n設定を行うと、これらの機器は同じ設定になります。\n\n続行しますか？"},
    {2129, "モニタする機器を選択してください。"},
    {2155, "設定する機器を1台のみ選択してください。"},
    {2296, "調整する機器を１台のみ選択してください。"},
    // Property pane: column titles, row labels and value texts.
    {2100, "項目"},
    {2101, "値"},
    {2102, "機器名称"},
    {2103, "CH1名前"},
    {2104, "CH2名前"},
    {2142, "CH3名前"},
    {2105, "記録インターバル"},
    {2106, "記録開始日時"},
    {2109, "記録開始方法"},
    {2110, "記録モード"},
    {2112, "CH1補正"},
    {2113, "CH2補正"},
    {2144, "CH3補正"},
    {2114, "内部ID"},
    {2128, "データフォルダ"},
    {2140, "電池レベル"},
    {2118, "即時"},
    {2119, "予約"},
    {2138, "マニュアル"},
    {2121, "ワンタイム"},
    {2120, "エンドレス"},
    {2131, "なし"},
    {2130, "有り"},
    {2154, "あり"},
    {2153, "電池が残り少ない状態です"},
    {2152, "電池残量なし"},
    // Shared text helpers: the characters a device name may not hold (backslash,
    // slash, colon, comma, semicolon, asterisk, question mark, double quote, less-than,
    // greater-than, bar, full stop, ampersand, number sign, blank), the month names of
    // the date styles and the help failure message.
    {2617, "\\/:,;*?\"<>|.&# "},
    {2621, "Jan"},
    {2622, "Feb"},
    {2623, "Mar"},
    {2624, "Apr"},
    {2625, "May"},
    {2626, "Jun"},
    {2627, "Jul"},
    {2628, "Aug"},
    {2629, "Sep"},
    {2630, "Oct"},
    {2631, "Nov"},
    {2632, "Dec"},
    {2270, "ヘルプファイル <TavlonWin.chm> が起動できません。"},
    // Units, the current value monitor and the current-data exchange file: unit texts
    // (also the data file's unit names), channel labels, the monitor title, its fonts
    // (heights 30 and 18, face), the highest/lowest value formats, the range messages
    // of the monitor settings dialog (interval, then graph data count) and the
    // no-value marks.
    {2638, "ppm"},
    {1001, "ﾟC"},
    {1002, "ﾟF"},
    {2117, "%RH"},
    {1000, "%"},
    {2602, "CO2"},
    {1022, "温度"},
    {1023, "湿度"},
    {2000, "現在値モニタ"},
    {1028, "30"},
    {1029, "18"},
    {2502, "MS UI Gothic"},
    {2202, "%.1f%%"},
    {2204, "%5.1fﾟC"},
    {2205, "%5.1fﾟF"},
    {2210, "取得間隔は %d秒～%d秒の範囲で入力してください。"},
    {2211, "グラフデータ個数は %d～%dの範囲で入力してください。"},
    {2610, "-----"},
    {2633, "-----"},
    // Adjustment dialog: tab titles, the Fahrenheit note of a temperature formula and
    // the history list's value formats.
    {1030, "CO2センサ"},
    {1031, "温度・湿度センサ"},
    {2078, "ﾟCに直して算出"},
    {2294, "%.1f --> %.1f"},
    {2308, "%s --> %s"},
    // Names dialog and recording start tab: the length message and its field names.
    {2069, "%d文字以内で入力してください。　<%s>"},
    {2001, "機器名称 ： "},
    {2002, "Ch.1 : "},
    {2003, "Ch.2 : "},
    {2004, "Ch.3 : "},
    // Resident launcher: the tray icon's tool tip.
    {103, "Tavlo 常駐部"},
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

}  // namespace aq50::res
