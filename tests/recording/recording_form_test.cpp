// The recording start tab's rules that need no logger: the interval table,
// local date and time on the offset of their own date (daylight-saving
// changes included), the planned end, the default reserved time and the name
// checks in Shift_JIS bytes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "../datafile/time_zone.h"
#include "app_prefs.h"
#include "recording_form.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::recording {
namespace {

// Expected times are built in UTC, so they do not depend on the zone a test sets or on the
// conversion under test.
qint64 Utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
}

TEST(IntervalTable, ListsTheFifteenIntervalsAndMapsBothWays) {
  // One-digit numbers carry a leading space, which is part of the text and compared with it.
  const char* texts[] = {" 1sec.", " 2sec.", " 5sec.", "10sec.", "15sec.", "20sec.", "30sec.", " 1min.",
                         " 2min.", " 5min.", "10min.", "15min.", "20min.", "30min.", "60min."};
  const int seconds[] = {1, 2, 5, 10, 15, 20, 30, 60, 120, 300, 600, 900, 1200, 1800, 3600};
  // Must stop the test on failure, as the loop below indexes fifteen entries.
  ASSERT_EQ(kIntervals.size(), 15u);
  for (int k = 0; k < 15; ++k) {
    EXPECT_STREQ(kIntervals[static_cast<size_t>(k)].text, texts[k]);
    EXPECT_EQ(IntervalSecondsFromIndex(k), seconds[k]);
    EXPECT_EQ(IndexFromIntervalSeconds(seconds[k]), k);
  }
  // Index 15 is the first one past the table. Anything outside it gives 0xFFFF, and 0xFFFF maps
  // back to no interval, so the two directions agree on the missing choice too.
  EXPECT_EQ(IntervalSecondsFromIndex(kNoInterval), 0xFFFF);
  EXPECT_EQ(IntervalSecondsFromIndex(15), 0xFFFF);
  EXPECT_EQ(IndexFromIntervalSeconds(3), kNoInterval);
  EXPECT_EQ(IndexFromIntervalSeconds(0xFFFF), kNoInterval);
  EXPECT_EQ(RecordingForm{}.intervalIndex, 7) << "\" 1min.\" is chosen at first";
}

struct LocalCase {
  const char* what;
  QDate date;
  QTime time;
  qint64 expected;
};

TEST(LocalToSeconds, TakesTheOffsetInForceOnTheDateItself) {
  // Under this rule local time is one hour ahead of UTC in winter and two in summer. The skipped
  // 02:30 on 28 March counts as 03:30 summer time, 01:30 UTC; the doubled 02:30 on 31 October is
  // taken as summer time, 00:30 UTC.
  ScopedTimeZone zone(kCentralEuropeRule);
  const LocalCase cases[] = {
      {"winter date", QDate(2027, 1, 10), QTime(12, 0), Utc(2027, 1, 10, 11, 0)},
      {"summer date", QDate(2027, 4, 10), QTime(12, 0), Utc(2027, 4, 10, 10, 0)},
      {"just before the spring change", QDate(2027, 3, 28), QTime(1, 59, 59), Utc(2027, 3, 28, 0, 59, 59)},
      {"just after the spring change", QDate(2027, 3, 28), QTime(3, 0), Utc(2027, 3, 28, 1, 0)},
      {"in the spring gap: as far after the change", QDate(2027, 3, 28), QTime(2, 30), Utc(2027, 3, 28, 1, 30)},
      {"doubled autumn hour: its first occurrence", QDate(2027, 10, 31), QTime(2, 30), Utc(2027, 10, 31, 0, 30)},
      {"after the autumn change", QDate(2027, 10, 31), QTime(3, 30), Utc(2027, 10, 31, 2, 30)},
  };
  for (const LocalCase& c : cases) {
    EXPECT_EQ(LocalToSeconds(c.date, c.time), c.expected) << c.what;
  }
  // An invalid date gives -1 rather than some time near the epoch.
  EXPECT_EQ(LocalToSeconds(QDate(), QTime(1, 0)), -1);
}

TEST(PlannedEnd, IsTheTimeOfTheLastReadingOrEndlessOrNothing) {
  ScopedTimeZone zone(kJapanRule);
  // The dates expected below are written year-month-day, the form this preference value selects.
  AppPrefs::setDateForm(0);
  const qint64 now = Utc(2026, 12, 15, 3, 0);  // 12:00 in Japan
  RecordingForm form;
  form.oneTime = true;
  form.intervalIndex = 0;  // 1 s: 7999 s after the base
  // The end lies 7999 intervals after the base. At 1 s that is 2 h 13 min 19 s, which takes
  // 12:00:00 to 14:13:19.
  DateTimeTexts end = PlannedEndTexts(form, now);
  EXPECT_EQ(end.date, "2026-12-15");
  EXPECT_EQ(end.time, "14:13:19");

  // With a reservation the base is the reserved time and no longer now. 08:00 on the 20th in Japan
  // is 23:00 UTC on the 19th.
  form.reserved = true;
  form.reservedDate = QDate(2026, 12, 20);
  form.reservedTime = QTime(8, 0);
  form.intervalIndex = 14;  // 3600 s
  end = PlannedEndTexts(form, now);
  const qint64 expected = Utc(2026, 12, 19, 23, 0) + qint64{3600} * 7999;
  // 3600 s * 7999 is 333 days and 7 hours. The expected text is formatted in local time, so it
  // relies on the zone set above.
  EXPECT_EQ(end.date + " " + end.time, QDateTime::fromSecsSinceEpoch(expected).toString("yyyy-MM-dd HH:mm:ss"));

  form.intervalIndex = kNoInterval;
  end = PlannedEndTexts(form, now);
  EXPECT_TRUE(end.date.isEmpty() && end.time.isEmpty()) << "no interval: no planned end";

  // The interval is still missing here: an endless recording is reported as such without needing
  // one.
  form.oneTime = false;
  end = PlannedEndTexts(form, now);
  EXPECT_EQ(end.date, "Endless");
  EXPECT_TRUE(end.time.isEmpty());

  const DateTimeTexts clock = ClockTexts(now);
  EXPECT_EQ(clock.date, "2026-12-15");
  EXPECT_EQ(clock.time, "12:00:00");
}

TEST(DefaultReservedTime, IsTheNextWholeTenMinutesAtLeastAMinuteAhead) {
  ScopedTimeZone zone(kJapanRule);
  // A minute is added before rounding up: 03:08:59 becomes 03:09:59 and still gets 03:10, while
  // 03:09:01 becomes 03:10:01 and moves on to 03:20. A time already on a whole ten minutes,
  // 03:00:00, goes to the next one.
  struct {
    qint64 now, expected;
  } cases[] = {
      {Utc(2026, 12, 15, 3, 0, 0), Utc(2026, 12, 15, 3, 10)},
      {Utc(2026, 12, 15, 3, 8, 59), Utc(2026, 12, 15, 3, 10)},
      {Utc(2026, 12, 15, 3, 9, 1), Utc(2026, 12, 15, 3, 20)},
      {Utc(2026, 12, 15, 14, 55, 0), Utc(2026, 12, 15, 15, 0)},  // 23:55 in Japan: 00:00 the next day
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultReservedTime(c.now), c.expected);
}

TEST(CheckNames, CountsShiftJisBytesAndRefusesCharactersTheLoggerCannotHold) {
  RecordingForm form;
  // The two kanji take two bytes each in Shift_JIS, so 16 of them fill the 32 bytes of the device
  // name and 8 fill the 16 bytes of a channel name.
  form.names = {QString(16, QChar(0x5009)), "abcdefghijklmnop", QString(8, QChar(0x6e29)), "x"};
  EXPECT_FALSE(CheckNames(form)) << "names are not checked unless they are to be set";
  form.setNames = true;
  EXPECT_FALSE(CheckNames(form)) << "32 and 16 bytes fit exactly";

  struct Case {
    const char* what;
    // Index into names: 0 is the device name, 1 to 3 are the channels. The same numbers are the
    // values of the reported field.
    int field;
    QString name;
    QString message;
  } cases[] = {
      {"device name of 33 bytes", 0, QString(16, QChar(0x5009)) + "a",
       QString::fromUtf8("32文字以内で入力してください。　<機器名称 ： >")},
      {"Ch.1 of 17 bytes", 1, "abcdefghijklmnopq", QString::fromUtf8("16文字以内で入力してください。　<CH.1 : >")},
      {"Ch.2 of nine double-byte characters", 2, QString(9, QChar(0x6e29)),
       QString::fromUtf8("16文字以内で入力してください。　<CH.2 : >")},
      {"Ch.3 with a Hangul syllable", 3, QString(QChar(0xD55C)),
       QString::fromUtf8("データロガーに保存できない文字が含まれています。　<CH.3 : >")},
  };
  for (const Case& c : cases) {
    // Starts from the form that just passed, so the one replaced name is the only thing that can
    // be refused.
    RecordingForm bad = form;
    bad.names[static_cast<size_t>(c.field)] = c.name;
    const std::optional<NameProblem> problem = CheckNames(bad);
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(static_cast<int>(problem->field), c.field) << c.what;
    EXPECT_EQ(RenderNotice(problem->message), c.message) << c.what;
  }
}

}  // namespace
}  // namespace aq50::recording
