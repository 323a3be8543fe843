// The property pane's fourteen rows: labels, the interval, start and mode
// texts read from the settings table, the correction rows with their states
// and the °C note, the ID, the folder and the battery text.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <span>

#include "app_prefs.h"
#include "aq50/le_bytes.h"
#include "property_pane.h"
#include "shell_test_env.h"
#include "string_table.h"

namespace aq50 {
namespace {

// Settings table positions as the logger lays them out.
constexpr size_t kInterval = 0;
// An eight-byte field: the low half sits at 2 and the high half at 6, so it ends right before the
// mode byte at 10.
constexpr size_t kStartTime = 2;
constexpr size_t kStartMode = 10;
constexpr size_t kRecordingMode = 11;
constexpr size_t kBattery = 49;

constexpr int kIsoDates = 0;  // date style 2014-01-05
constexpr int kNameDates = 4;  // date style Jan-5-2014

// Reads the parts as local time. The pane prints local time too, so an expected text such as
// 09:07:03 holds whatever zone the test machine is in.
qint64 Local(int y, int mo, int d, int h, int mi, int s) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch();
}

// A logger as the poll leaves it: neutral corrections shown, one-minute
// interval, immediate endless recording, battery fine without a voltage.
DeviceEntry Logger() {
  // The zeroed table already means immediate start, endless recording and a fine battery, since
  // the cases below give 0 those readings. Only fields whose neutral value is not zero are set
  // here.
  DeviceEntry entry = DeviceEntry::Zero();
  entry.ch1Slope = kNeutralSlope;
  entry.ch2Slope = kNeutralSlope;
  entry.ch3Slope = kNeutralSlope;
  // Zero would not do here: it counts as a reading and would add " (0.00V)" to the battery text.
  entry.batteryVoltage = kNoBatteryReading;
  bytes::LeWriter(entry.table).U16(kInterval, 60);
  return entry;
}

// The writer works on the entry's own table, so a write through the temporary changes the entry.
// The entry must outlive the writer, and the writes must come before the rows are built.
bytes::LeWriter Table(DeviceEntry& entry) { return bytes::LeWriter(entry.table); }

// Builds the whole set of rows and picks one. Unit 0 is °C, so a test names the unit or date style
// only when it matters.
QString Value(const DeviceEntry& entry, PropertyRowIndex row, int unit = 0, int dateForm = kIsoDates) {
  return DevicePropertyRows(entry, unit, dateForm)[row].value;
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

TEST(PropertyPane, RowsCarryTheirLabelsInOrderAndStartEmpty) {
  // Listed in display order, which is not id order: 2142 for CH3 stands between 2104 and 2105.
  // Sorting the rows by id would break the pane.
  const struct {
    int id;
    const char* label;
  } labels[] = {
      {2102, "機器名称"},         {2103, "CH1名前"},      {2104, "CH2名前"},      {2142, "CH3名前"},
      {2105, "記録インターバル"}, {2106, "記録開始日時"}, {2109, "記録開始方法"}, {2110, "記録モード"},
      {2112, "CH1補正"},          {2113, "CH2補正"},      {2144, "CH3補正"},      {2114, "内部ID"},
      {2128, "データフォルダ"},   {2140, "電池レベル"},
  };
  const PropertyRows empty = EmptyPropertyRows();
  const PropertyRows filled = DevicePropertyRows(Logger(), 0, kIsoDates);
  // Fatal on purpose: the loop indexes the labels by row number and would run past their end if
  // the pane had more rows.
  ASSERT_EQ(std::size(labels), empty.size());
  for (size_t i = 0; i < empty.size(); ++i) {
    EXPECT_EQ(empty[i].labelId, labels[i].id) << "row " << i;
    EXPECT_EQ(empty[i].label, Utf8(labels[i].label)) << "row " << i;
    EXPECT_TRUE(empty[i].value.isEmpty()) << "row " << i;
    // Filling in the values must leave the ids and labels as they are in the empty pane.
    EXPECT_EQ(filled[i].labelId, labels[i].id) << "row " << i;
    EXPECT_EQ(filled[i].label, Utf8(labels[i].label)) << "row " << i;
  }
  EXPECT_EQ(res::Text(kTextPropertyColumnLabel), Utf8("項目"));
  EXPECT_EQ(res::Text(kTextPropertyColumnValue), Utf8("値"));
}

TEST(PropertyPane, IntervalInSecondsMinutesOrBoth) {
  // A part that is zero is left out, except that 0 itself reads "0 sec.". Minutes never turn into
  // hours: 3600 gives "60 min.". The largest value is 1092 × 60 + 15 = 65535.
  const struct {
    int seconds;
    const char* text;
  } cases[] = {
      {0, "0 sec."},        {1, "1 sec."},     {59, "59 sec."},         {60, "1 min."},
      {90, "1 min. 30 sec."}, {120, "2 min."}, {3599, "59 min. 59 sec."}, {3600, "60 min."},
      {65535, "1092 min. 15 sec."},  // both bytes of the 16-bit field count
  };
  for (const auto& c : cases) {
    DeviceEntry entry = Logger();
    Table(entry).U16(kInterval, static_cast<uint16_t>(c.seconds));
    EXPECT_EQ(Value(entry, kRowInterval), QString::fromLatin1(c.text)) << c.seconds;
  }
}

TEST(PropertyPane, StartTimeOnlyForImmediateOrReservedStartWithATime) {
  // Fits in 32 bits, so the casts to the low half below lose nothing.
  const qint64 jan5 = Local(2014, 1, 5, 9, 7, 3);
  // Worked out at run time because the local text for second 0 depends on the machine's time zone.
  const QString epoch = QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // One second more than a signed 32-bit number can hold. Read as signed, it would come out as a
  // date in 1901.
  const QString after2038 =
      QDateTime::fromSecsSinceEpoch(0x80000000LL).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // Whether there is a time depends on both halves, but the text comes from the low half alone.
  // With low 0 and high 1 the field is not empty, so second 0 is shown. Modes other than 0 and 1
  // leave the time blank even when one is stored.
  const struct {
    const char* what;
    uint8_t mode;
    uint32_t low;
    uint32_t high;
    QString time;
    const char* modeText;
  } cases[] = {
      {"immediate", 0, static_cast<uint32_t>(jan5), 0, QStringLiteral("2014-01-05 09:07:03"), "即時"},
      {"reserved", 1, static_cast<uint32_t>(jan5), 0, QStringLiteral("2014-01-05 09:07:03"), "予約"},
      {"reserved without a time", 1, 0, 0, QString(), "予約"},
      {"immediate without a time", 0, 0, 0, QString(), "即時"},
      {"button start hides its time", 2, static_cast<uint32_t>(jan5), 0, QString(), "マニュアル"},
      {"unknown mode is manual", 0xFF, static_cast<uint32_t>(jan5), 0, QString(), "マニュアル"},
      {"only the high half set: the low half is shown", 0, 0, 1, epoch, "即時"},
      {"high half ignored", 1, static_cast<uint32_t>(jan5), 0xFFFFFFFF, QStringLiteral("2014-01-05 09:07:03"),
       "予約"},
      {"low half is unsigned", 0, 0x80000000u, 0, after2038, "即時"},
  };
  for (const auto& c : cases) {
    DeviceEntry entry = Logger();
    Table(entry).U32(kStartTime, c.low);
    // Little-endian order puts the high half four bytes after the low one.
    Table(entry).U32(kStartTime + 4, c.high);
    Table(entry).U8(kStartMode, c.mode);
    const PropertyRows rows = DevicePropertyRows(entry, 0, kIsoDates);
    EXPECT_EQ(rows[kRowStartTime].value, c.time) << c.what;
    EXPECT_EQ(rows[kRowStartMode].value, Utf8(c.modeText)) << c.what;
  }
}

TEST(PropertyPane, StartTimeInTheGivenDateStyle) {
  DeviceEntry entry = Logger();
  // The mode byte is still 0 from Logger(), an immediate start, and without that the time would
  // stay hidden.
  Table(entry).U32(kStartTime, static_cast<uint32_t>(Local(2014, 1, 5, 9, 7, 3)));
  EXPECT_EQ(Value(entry, kRowStartTime, 0, kNameDates), QStringLiteral("Jan-5-2014 09:07:03"));
}

TEST(PropertyPane, StoredDateStyleWhenNoneIsGiven) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Has to come before the style is written, so that the value lands in this test's own empty
  // store.
  test::UseSettingsFolder(folder.path());
  // Style 6 is neither the default 4 nor a style the other tests here pass, so the expected text
  // can only come from the store.
  AppPrefs::setDateForm(6);
  DeviceEntry entry = Logger();
  Table(entry).U32(kStartTime, static_cast<uint32_t>(Local(2014, 1, 5, 9, 7, 3)));
  EXPECT_EQ(Value(entry, kRowStartTime, 0, kStoredDateForm), QStringLiteral("5-Jan-2014 09:07:03"));
}

TEST(PropertyPane, OneTimeOnlyFor0x80) {
  // The whole byte is compared, not its top bit: 0x81 and 0xFF have that bit set and still read as
  // endless.
  const struct {
    uint8_t mode;
    const char* text;
  } cases[] = {{0x80, "ワンタイム"}, {0x00, "エンドレス"}, {0x81, "エンドレス"}, {0x01, "エンドレス"}, {0xFF, "エンドレス"}};
  for (const auto& c : cases) {
    DeviceEntry entry = Logger();
    Table(entry).U8(kRecordingMode, c.mode);
    // Turned into an int because a uint8_t would be streamed as a character.
    EXPECT_EQ(Value(entry, kRowRecordingMode), Utf8(c.text)) << int{c.mode};
  }
}

TEST(PropertyPane, CorrectionRows) {
  // "なし" says the correction is shown and neutral, while an empty text says the row is hidden by
  // its state. The two must not be mixed up.
  const char* const none = "なし";
  const char* const empty = "";
  // Slopes are in thousandths: 1033 prints as 1.033, and 1000 as a bare 1. A CH1 intercept is a
  // whole number, so -3 gives "- 3", but for CH2 and CH3 it is in thousandths too, so -15 gives "-
  // 0.015". The sign of the intercept becomes the operator. A row counts as corrected when the
  // slope is not 1000 or the intercept is not 0.
  const struct {
    const char* what;
    // Zero shows the row and any other tested value, positive or negative, hides it. CH2 and CH3
    // share one state, so they appear and vanish together.
    int32_t ch1State, ch23State;
    int16_t ch1Slope, ch1Intercept, ch2Slope, ch2Intercept, ch3Slope, ch3Intercept;
    int unit;
    const char* ch1;
    const char* ch2;
    const char* ch3;
  } cases[] = {
      {"all neutral", 0, 0, 1000, 0, 1000, 0, 1000, 0, 0, none, none, none},
      {"neutral in °F carries no note", 0, 0, 1000, 0, 1000, 0, 1000, 0, 1, none, none, none},
      {"CO2 line in ppm", 0, 0, 1033, -3, 1000, 0, 1000, 0, 0, "有り (y=  1.033x - 3)", none, none},
      {"intercept alone counts", 0, 0, 1000, 20, 1000, 0, 1000, 1, 0, "有り (y=  1x + 20)", none,
       "有り (y=  1x + 0.001)"},
      {"slope alone counts", 0, 0, 999, 0, 1000, 0, 1000, 0, 0, "有り (y=  0.999x + 0)", none, none},
      {"temperature in °C", 0, 0, 1000, 0, 1020, -15, 1020, -15, 0, none, "有り (y=  1.020x - 0.015)",
       "有り (y=  1.020x - 0.015)"},
      {"the °C note on CH2 only", 0, 0, 1020, -15, 1020, -15, 1020, -15, 1, "有り (y=  1.020x - 15)",
       "有り (y=  1.020x - 0.015) ﾟCに直して算出", "有り (y=  1.020x - 0.015)"},
      {"any unit but 0 is °F", 0, 0, 1000, 0, 1000, 500, 1000, 0, 2, none, "有り (y=  1x + 0.500) ﾟCに直して算出",
       none},
      {"CH2/CH3 state hides both, CH1 stays", 0, -2, 1033, -3, 1020, -15, 1020, -15, 0, "有り (y=  1.033x - 3)",
       empty, empty},
      {"CH1 state hides CH1 alone", 1, 0, 1033, -3, 1000, 0, 1000, 0, 0, empty, none, none},
      {"hidden even when neutral", -1, -1, 1000, 0, 1000, 0, 1000, 0, 0, empty, empty, empty},
  };
  for (const auto& c : cases) {
    DeviceEntry entry = Logger();
    entry.ch1CorrectionState = c.ch1State;
    entry.ch23CorrectionState = c.ch23State;
    entry.ch1Slope = c.ch1Slope;
    entry.ch1Intercept = c.ch1Intercept;
    entry.ch2Slope = c.ch2Slope;
    entry.ch2Intercept = c.ch2Intercept;
    entry.ch3Slope = c.ch3Slope;
    entry.ch3Intercept = c.ch3Intercept;
    const PropertyRows rows = DevicePropertyRows(entry, c.unit, kIsoDates);
    EXPECT_EQ(rows[kRowCh1Correction].value, Utf8(c.ch1)) << c.what;
    EXPECT_EQ(rows[kRowCh2Correction].value, Utf8(c.ch2)) << c.what;
    EXPECT_EQ(rows[kRowCh3Correction].value, Utf8(c.ch3)) << c.what;
  }
}

// Empty rather than "なし": until a correction is known, the pane must not claim there is none.
TEST(PropertyPane, NewlyInitialisedEntryShowsNoCorrection) {
  const PropertyRows rows = DevicePropertyRows(DeviceEntry::Initial(), 0, kIsoDates);
  EXPECT_TRUE(rows[kRowCh1Correction].value.isEmpty());
  EXPECT_TRUE(rows[kRowCh2Correction].value.isEmpty());
  EXPECT_TRUE(rows[kRowCh3Correction].value.isEmpty());
}

TEST(PropertyPane, BatteryLevelFromTheLowNibbleWithTheVoltage) {
  const char* const fine = "あり";
  const char* const low = "電池が残り少ない状態です";
  const char* const flat = "電池残量なし";
  // Levels 0 to 5 are fine, 6 and 7 low, 8 and above flat, taken from level & 0x0F: 0x36 gives 6,
  // so low. The voltage is in hundredths, 285 being 2.85V, and a stored 0 is still printed as a
  // reading.
  const struct {
    uint8_t level;
    uint16_t voltage;
    QString text;
  } cases[] = {
      {0x00, 310, Utf8(fine) + " (3.10V)"},
      {0x05, 300, Utf8(fine) + " (3.00V)"},
      {0xF5, kNoBatteryReading, Utf8(fine)},  // the high nibble is not the level
      {0x06, 290, Utf8(low) + " (2.90V)"},
      {0x36, 285, Utf8(low) + " (2.85V)"},
      {0x07, kNoBatteryReading, Utf8(low)},
      {0x08, 0, Utf8(flat) + " (0.00V)"},
      {0x0A, kNoBatteryReading, Utf8(flat)},
      {0x0F, 5, Utf8(flat) + " (0.05V)"},
      {0x00, 0xFFFE, Utf8(fine) + " (655.34V)"},
  };
  for (const auto& c : cases) {
    DeviceEntry entry = Logger();
    // The voltage is a member of the entry, while the level is a byte in its table, so the two are
    // set separately.
    entry.batteryVoltage = c.voltage;
    Table(entry).U8(kBattery, c.level);
    EXPECT_EQ(Value(entry, kRowBattery), c.text) << int{c.level} << " " << c.voltage;
  }
}

// Names arrive as Shift_JIS bytes in the settings table and the identity
// answer; a trail byte of 0x5C is part of its character, and a channel name
// that fills its 16 bytes is shown whole, without the next field's bytes.
TEST(PropertyPane, NamesIdAndFolder) {
  // Zero-filled, so a name shorter than its field is followed by zero bytes.
  std::array<uint8_t, table::kSize> table{};
  bytes::LeWriter out(table);
  const QByteArray ch1("\x89\xb7\x93\x78");                                  // 温度
  // Six double-byte characters and four letters make 12 + 4 = 16 bytes, which leaves no room for a
  // terminator. The literal is split because A to D are hex digits and would be read as part of
  // the last escape.
  const QByteArray ch2("\x97\x9d\x89\xc8\x8e\xba\x82\xcc\x91\x8b\x8d\xdb" "ABCD");  // 理科室の窓際ABCD
  const QByteArray ch3("\x95\x5c\xc3\xbd\xc4");                               // 表ﾃｽﾄ
  out.Bytes(table::kChannel[0].name, std::span<const char>(ch1.constData(), static_cast<size_t>(ch1.size())));
  out.Bytes(table::kChannel[1].name, std::span<const char>(ch2.constData(), static_cast<size_t>(ch2.size())));
  out.Bytes(table::kChannel[2].name, std::span<const char>(ch3.constData(), static_cast<size_t>(ch3.size())));
  // The two leading zeros check that the ID is padded to eight digits.
  out.U32(table::kLoggerId, 0x00A1B2C3);
  DeviceEntry entry = Logger();
  // Brings in the channel names and the ID in one go. The device name is not taken from here and
  // is set on its own below.
  entry.LoadTable(table);
  entry.SetDeviceName(QByteArray("\x91\xe6" "1" "\x89\xef\x8b\x63\x8e\xba"));  // 第1会議室
  // Ü does not exist in Shift_JIS, so the path comes back whole only if it is not passed through
  // that encoding as the names are.
  ASSERT_TRUE(entry.SetSaveFolder(Utf8("/home/lab/データ/Ünits")));

  const PropertyRows rows = DevicePropertyRows(entry, 0, kIsoDates);
  EXPECT_EQ(rows[kRowDeviceName].value, Utf8("第1会議室"));
  EXPECT_EQ(rows[kRowCh1Name].value, Utf8("温度"));
  EXPECT_EQ(rows[kRowCh2Name].value, Utf8("理科室の窓際ABCD"));
  EXPECT_EQ(rows[kRowCh3Name].value, Utf8("表ﾃｽﾄ"));
  EXPECT_EQ(rows[kRowSerial].value, QStringLiteral("00A1B2C3"));
  EXPECT_EQ(rows[kRowSaveFolder].value, Utf8("/home/lab/データ/Ünits"));

  // The top bit is set, so the ID has to be printed as an unsigned number.
  entry.serial = 0xFEDCBA98;
  EXPECT_EQ(Value(entry, kRowSerial), QStringLiteral("FEDCBA98"));
}

}  // namespace
}  // namespace aq50
