// The string table. Texts are UTF-8 here and exactly as the user sees them;
// escapes (\n, \t) stand for the control characters they name.
#include <QHash>

#include "string_table.h"

namespace aq50::res {

namespace {

struct Entry {
  int id;
  const char* text;
};

constexpr Entry kTable[] = {
    {2053, "タイマーの作成に失敗しました。現在値モニタは動作しません。"},
    {2060, "通信に失敗しました。"},
    {2066, "別の処理が通信中のため、通信できませんでした。 もう一度実行してください。"},
    {2068, "以下のデータロガーとの通信がエラーです。\n\n"},
    {2070, "通信もしくは設定に失敗しました。"},
    {2137, "データロガーは接続されていません。"},
    {2271, "Name:%s\t Serial No.:%s  Error Code:%d  \n"},
    {2272, "\n\n(Error Code:%d の場合は、現在記録中のための設定不可です。)"},
    {2500, "現在記録中のため設定できません。\n\n記録停止後、再度設定や記録開始をしてください。"},
};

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
