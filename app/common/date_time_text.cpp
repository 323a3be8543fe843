/*
 * Seconds since 1970 become local date texts through QDateTime, and local dates with times of day
 * become seconds through the C library's mktime. Both text formatters get their local time from
 * one helper, so they refuse the same times. The way back first fills a broken-down time and then
 * sets the daylight-saving flag on it. No state is kept here; the stored date style is read when a
 * negative format code asks for it.
 */
#include "date_time_text.h"

#include <QDateTime>
#include <cstdio>
#include <ctime>
#include <optional>

#include "app_prefs.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50 {

namespace {

constexpr qsizetype kCompactTimestampLength = 14;

// The local time of t, or nothing before 1970 or beyond what the calendar holds.
std::optional<QDateTime> LocalTime(qint64 t) {
  if (t < 0) return std::nullopt;
  const QDateTime local = QDateTime::fromSecsSinceEpoch(t);
  if (!local.isValid()) return std::nullopt;
  return local;
}

// The twelve month names must keep consecutive text ids in calendar order: March, month 3, is
// kTextJanuary + 2.
QByteArray MonthName(int month) { return res::Text(kTextJanuary + month - 1).toUtf8(); }

// printf-style text (UTF-8) formatted once through a buffer on the stack:
// lists and logs format many times in a row.
template <typename... Args>
QString Printed(const char* format, Args... args) {
  char buffer[96];
  const int length = std::snprintf(buffer, sizeof buffer, format, args...);
  if (length < 0) return {};
  // snprintf returns the length without the closing NUL, so 95 still fits the buffer while 96
  // already means a cut text.
  if (static_cast<size_t>(length) < sizeof buffer) return QString::fromUtf8(buffer, length);
  // One byte beyond the length leaves room for the NUL of the second pass; the returned text
  // leaves it out.
  QByteArray whole(length + 1, Qt::Uninitialized);
  std::snprintf(whole.data(), static_cast<size_t>(whole.size()), format, args...);
  return QString::fromUtf8(whole.constData(), length);
}

}  // namespace

bool FormatDateTime(qint64 time, int formatCode, QString& text) {
  if (formatCode < 0) formatCode = AppPrefs::dateForm();
  const std::optional<QDateTime> local = LocalTime(time);
  if (!local) return false;
  const QDate d = local->date();
  const QTime t = local->time();
  const int y = d.year();
  const int m = d.month();
  const int day = d.day();
  const int h = t.hour();
  const int min = t.minute();
  const int sec = t.second();
  // The month's name, made only for the styles that show it.
  auto name = [m] { return MonthName(m); };
  // A code above the last style becomes 0, which has no case of its own and lands in the default
  // branch.
  switch (formatCode > AppPrefs::kLastDateForm ? 0 : formatCode) {
    case 1: text = Printed("%04d-%d-%d %02d:%02d:%02d", y, m, day, h, min, sec); break;
    // The array returned by name() lives until the end of this statement, so its constData() stays
    // valid while Printed reads it.
    case 2: text = Printed("%04d-%s-%d %02d:%02d:%02d", y, name().constData(), day, h, min, sec); break;
    case 3: text = Printed("%d-%d-%04d %02d:%02d:%02d", m, day, y, h, min, sec); break;
    case 4: text = Printed("%s-%d-%04d %02d:%02d:%02d", name().constData(), day, y, h, min, sec); break;
    case 5: text = Printed("%d-%d-%04d %02d:%02d:%02d", day, m, y, h, min, sec); break;
    case 6: text = Printed("%d-%s-%04d %02d:%02d:%02d", day, name().constData(), y, h, min, sec); break;
    default: text = Printed("%04d-%02d-%02d %02d:%02d:%02d", y, m, day, h, min, sec); break;
  }
  return true;
}

QString FormatDateTime(qint64 time, int formatCode) {
  QString text;
  // The result can be ignored, because a failed conversion leaves the text empty as it was made.
  FormatDateTime(time, formatCode, text);
  return text;
}

bool CompactTimestamp(qint64 time, QString& text) {
  text.clear();
  const std::optional<QDateTime> local = LocalTime(time);
  if (!local) return false;
  const QDate d = local->date();
  const QTime t = local->time();
  const QString stamp =
      QString::asprintf("%4d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
  // Years 1970 to 9999 give exactly 14 characters; the year 10000 would give 15 and is refused.
  if (stamp.size() != kCompactTimestampLength) return false;
  text = stamp;
  return true;
}

int CurrentDstFlag() {
  const QDateTime now = QDateTime::currentDateTime();
  if (!now.isValid()) return -1;
  return now.isDaylightTime() ? 1 : 0;
}

qint64 CombineDateAndTime(const QDate& date, const QTime& time) {
  return CombineDateAndTime(date, time, CurrentDstFlag());
}

std::tm BrokenDownLocal(const QDate& date, const QTime& time) {
  std::tm broken{};
  // std::tm counts years from 1900 and months from 0, so 5 January 2014 is stored as year 114,
  // month 0, day 5.
  broken.tm_year = date.year() - 1900;
  broken.tm_mon = date.month() - 1;
  broken.tm_mday = date.day();
  broken.tm_hour = time.hour();
  broken.tm_min = time.minute();
  broken.tm_sec = time.second();
  return broken;
}

qint64 CombineDateAndTime(const QDate& date, const QTime& time, int dstFlag) {
  // mktime would normalise the parts of an invalid date or time into some real moment instead of
  // failing, so they are stopped here.
  if (!date.isValid() || !time.isValid()) return -1;
  std::tm broken = BrokenDownLocal(date, time);
  broken.tm_isdst = dstFlag;
  const std::time_t t = std::mktime(&broken);
  return t == static_cast<std::time_t>(-1) ? -1 : static_cast<qint64>(t);
}

}  // namespace aq50
