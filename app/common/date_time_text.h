// Date and time texts in the user's date style, and local dates and times of
// day as seconds since 1970.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <ctime>

namespace aq50 {

// Passed as the format code of FormatDateTime: use the stored "DateForm".
inline constexpr int kStoredDateForm = -1;

// Times are seconds since 1970-01-01 UTC, shown in local
// time; a time before 1970 cannot be converted.

// The date in the style of the format code, one blank and " %02d:%02d:%02d".
// Styles for 5 January 2014: 0 2014-01-05, 1 2014-1-5, 2 2014-Jan-5,
// 3 1-5-2014, 4 Jan-5-2014, 5 5-1-2014, 6 5-Jan-2014; a code outside 0-6 is 0;
// a negative code means the stored "DateForm". Month names are the texts
// 2621-2632. When the time cannot be converted, text is left untouched and the
// result is false.
bool FormatDateTime(qint64 time, int formatCode, QString& text);
// The same as a value; empty when the time cannot be converted.
QString FormatDateTime(qint64 time, int formatCode = kStoredDateForm);
// The local time as "%4d%02d%02d%02d%02d%02d" (yyyymmddhhmmss); true when
// exactly 14 characters came out. On false the text is empty.
bool CompactTimestamp(qint64 time, QString& text);
// A local date and time of day as the C library's broken-down time, with no
// daylight-saving flag decided (tm_isdst 0): the start of every conversion of
// a date and time the user gave.
std::tm BrokenDownLocal(const QDate& date, const QTime& time);
// The daylight-saving flag of the current local time: 1, 0, or -1 when it
// cannot be determined.
int CurrentDstFlag();
// Local date and time of day as seconds since 1970, with the daylight-saving
// flag of the current moment given to the conversion (so near a change of
// daylight-saving time the result may be an hour off, as the pickers have
// always behaved); -1 when it cannot be converted.
qint64 CombineDateAndTime(const QDate& date, const QTime& time);
// The same with an explicit flag: 1 daylight-saving time, 0 standard time,
// -1 let the conversion decide.
qint64 CombineDateAndTime(const QDate& date, const QTime& time, int dstFlag);

}  // namespace aq50
