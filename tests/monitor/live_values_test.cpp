// The monitor's and the exchange file's texts of a live reading, the highest
// and lowest values, and the settings dialog's checks.
#include <gtest/gtest.h>

#include <string>

#include "aq50/reading_codes.h"
#include "live_values.h"
#include "monitor_prefs.h"
#include "monitor_settings_form.h"
#include "settings_store.h"

namespace aq50::monitor {
namespace {

// The kind is passed separately from the channel index, as a code is decoded only if its kind
// fits: 850 on channel 0 with the humidity kind gives dashes.
constexpr uint8_t kCo2 = table::kKindCo2;
constexpr uint8_t kTemp = table::kKindTemperature;
constexpr uint8_t kHum = table::kKindHumidity;

std::string S(const QString& text) { return text.toStdString(); }

// One reading with its expected text on screen and in the exchange file. Unit 0 is °C and 1 is °F;
// the two texts differ only where a Fahrenheit value has to be shortened to tenths.
struct ValueCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* what;
  size_t channel;
  quint16 code;
  uint8_t kind;
  qint32 unit;
  const char* monitor;
  const char* file;
};

class ValueTextTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTextTest, MonitorAndFileShowTheReading) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(S(MonitorValueText(c.channel, c.code, c.kind, c.unit)), c.monitor);
  EXPECT_EQ(S(FileValueText(c.channel, c.code, c.kind, c.unit)), c.file);
}

// CO2 codes carry an exponent above a 12-bit value: 0x17D0 is 2000 with exponent 1, so 4000 ppm.
// Temperature and humidity are tenths above 1000, so 1257 is 25.7 °C. In °F that is 78.26, cut to
// 78.2 on screen and rounded to 78.3 in the file; 599 is -40.1 °C or -40.18 °F, giving -40.1 and
// -40.2. Humidity is held between 1.0 and 99.0, so 1995 (99.5) shows 99.0, yet 1000 counts as no
// reading rather than as a low value.
INSTANTIATE_TEST_SUITE_P(
    Channels, ValueTextTest,
    ::testing::Values(
        ValueCase{"co2_850ppm", 0, 850, kCo2, 0, "850", "850"},
        ValueCase{"co2_large_exponent", 0, 0x17D0, kCo2, 0, "4000", "4000"},
        ValueCase{"co2_negative_reading", 0, 0x8FFE, kCo2, 0, "-2", "-2"},
        ValueCase{"co2_minus_one_is_shown_as_no_value", 0, 0x8FFF, kCo2, 0, "-----", "-----"},
        ValueCase{"co2_top_bits_set_is_no_reading", 0, 0xE000, kCo2, 0, "-----", "-----"},
        ValueCase{"co2_no_value_code", 0, 0xF000, kCo2, 0, "-----", "-----"},
        ValueCase{"co2_judged_by_the_kind_in_the_table", 0, 850, kHum, 0, "-----", "-----"},
        ValueCase{"temperature_celsius", 1, 1257, kTemp, 0, "25.7", "25.7"},
        ValueCase{"temperature_negative", 1, 899, kTemp, 0, "-10.1", "-10.1"},
        ValueCase{"fahrenheit_cut_on_screen_rounded_in_file", 1, 1257, kTemp, 1, "78.2", "78.3"},
        ValueCase{"fahrenheit_exact_tenth_stays", 1, 1260, kTemp, 1, "78.8", "78.8"},
        ValueCase{"fahrenheit_below_zero_cut_toward_zero", 1, 599, kTemp, 1, "-40.1", "-40.2"},
        ValueCase{"temperature_lowest", 1, 280, kTemp, 0, "-72.0", "-72.0"},
        ValueCase{"temperature_above_range", 1, 2671, kTemp, 0, "-----", "-----"},
        ValueCase{"temperature_no_value", 1, 0xEEEE, kTemp, 0, "-----", "-----"},
        ValueCase{"humidity_clamped_high", 2, 1995, kHum, 0, "99.0", "99.0"},
        ValueCase{"humidity_clamped_low", 2, 1001, kHum, 0, "1.0", "1.0"},
        ValueCase{"humidity_middle", 2, 1453, kHum, 0, "45.3", "45.3"},
        ValueCase{"humidity_zero_is_no_reading", 2, 1000, kHum, 0, "-----", "-----"},
        ValueCase{"unknown_kind", 2, 1453, 7, 0, "-----", "-----"}),
    [](const auto& row) { return std::string(row.param.what); });

TEST(UnitTexts, FollowTheUnit) {
  EXPECT_EQ(UnitTexts(0), (ChannelTexts{"ppm", "ﾟC", "%"}));
  EXPECT_EQ(UnitTexts(1), (ChannelTexts{"ppm", "ﾟF", "%"}));
}

// Each channel keeps its own extremes, and a code that is no valid reading leaves them alone. The
// values are kept apart from the unit, which is chosen only when the text is made, so the same
// extremes can be asked for in °C and then in °F.
TEST(Extremes, KeepHighestAndLowestOfValidReadings) {
  Extremes e;
  EXPECT_EQ(S(e.HighestText(true, 0)), "----- / ----- / -----");
  e.Update({850, 1257, 1453});
  // As a plain number 0x8FFE is far larger than 850, so the comparison must use the decoded ppm;
  // -2 then becomes the lowest. In the same update 19.9 °C is a new lowest temperature and 99.5 %,
  // shown as 99.0, a new highest humidity.
  e.Update({0x8FFE, 1199, 1995});  // -2 ppm must not be the highest
  e.Update({0xE000, 2671, 1000});  // nothing valid: nothing changes
  e.Update(NoReading());
  EXPECT_EQ(S(e.HighestText(true, 0)), "850ppm /  25.7ﾟC / 99.0%");
  EXPECT_EQ(S(e.LowestText(true, 0)), "-2ppm /  19.9ﾟC / 45.3%");
  // °F: rounded with a leading blank; the highest follows the unit of the moment.
  EXPECT_EQ(S(e.HighestText(true, 1)), "850ppm /  78.3ﾟF / 99.0%");
  // Another model shows no values at all.
  EXPECT_EQ(S(e.HighestText(false, 0)), "----- / ----- / -----");
  e.Clear();
  EXPECT_FALSE(e.HasValue(0));
  EXPECT_EQ(S(e.LowestText(true, 0)), "----- / ----- / -----");
}

// Comparing only the low 12 bits would rank 0x17D0, which holds 2000 there, below 3000 and make it
// the lowest. 0xEEEE keeps the other two channels without a value.
TEST(Extremes, Co2OrdersByPpmAcrossExponents) {
  Extremes e;
  e.Update({0x17D0, 0xEEEE, 0xEEEE});  // 4000 ppm, exponent 1
  e.Update({0x0FA0, 0xEEEE, 0xEEEE});  // 4000 ppm written with exponent 0
  e.Update({0x0BB8, 0xEEEE, 0xEEEE});  // 3000 ppm
  EXPECT_EQ(S(e.HighestText(true, 0)), "4000ppm / ----- / -----");
  EXPECT_EQ(S(e.LowestText(true, 0)), "3000ppm / ----- / -----");
}

// ---- the settings dialog's checks ---------------------------------------------

struct FormCase {
  const char* what;
  const char* interval;
  const char* count;
  // The field Validate() must name as wrong; None means both entries are accepted.
  MonitorSettingsForm::Field refused;
};

class SettingsFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(SettingsFormTest, RefusesOutOfRangeEntriesWithTheRightMessage) {
  const FormCase& c = GetParam();
  // The form starts from default settings, so only the two texts set below can cause a refusal.
  MonitorSettingsForm form{MonitorSettings{}};
  form.intervalText = QString::fromUtf8(c.interval);
  form.graphCountText = QString::fromUtf8(c.count);
  const MonitorSettingsForm::Check check = form.Validate();
  EXPECT_EQ(check.field, c.refused);
  switch (c.refused) {
    case MonitorSettingsForm::Field::None:
      EXPECT_TRUE(check.message.empty());
      // The interval is trimmed before it is compared because the form accepts blanks around it: "
      // 60 " must come back as 60.
      EXPECT_EQ(form.Result().interval, QString::fromUtf8(c.interval).trimmed().toInt());
      EXPECT_EQ(form.Result().viewDataNum, QString::fromUtf8(c.count).toInt());
      break;
    case MonitorSettingsForm::Field::Interval:
      EXPECT_EQ(S(RenderNotice(check.message)), "取得間隔は 5秒～3600秒の範囲で入力してください。");
      break;
    case MonitorSettingsForm::Field::GraphCount:
      EXPECT_EQ(S(RenderNotice(check.message)), "グラフデータ個数は 1～100の範囲で入力してください。");
      break;
  }
}

using F = MonitorSettingsForm::Field;
// Both ends of each range are tried with the first value outside them: 5 and 3600 against 4 and
// 3601 for the interval, 1 and 100 against 0 and 101 for the count. When both entries are wrong
// the interval is the one reported, so the user sees a single message.
INSTANTIATE_TEST_SUITE_P(Entries, SettingsFormTest,
                         ::testing::Values(FormCase{"lowest_interval", "5", "20", F::None},
                                           FormCase{"highest_interval", "3600", "1", F::None},
                                           FormCase{"blanks_around", " 60 ", "100", F::None},
                                           FormCase{"interval_too_short", "4", "20", F::Interval},
                                           FormCase{"interval_too_long", "3601", "20", F::Interval},
                                           FormCase{"interval_zero", "0", "20", F::Interval},
                                           FormCase{"interval_empty", "", "20", F::Interval},
                                           FormCase{"interval_not_a_number", "6x", "20", F::Interval},
                                           FormCase{"interval_checked_first", "3601", "0", F::Interval},
                                           FormCase{"count_zero", "60", "0", F::GraphCount},
                                           FormCase{"count_too_large", "60", "101", F::GraphCount}),
                         [](const auto& row) { return std::string(row.param.what); });

// Starts from settings that differ from the defaults, so a field that ResetToDefaults() left alone
// would show up in the comparison at the end.
TEST(SettingsForm, DefaultsAreTheStoredDefaults) {
  MonitorSettings odd;
  odd.interval = 300;
  odd.viewDataNum = 7;
  odd.dataColour = 0x123456;
  odd.backColour = 0x654321;
  odd.graphChan2Colour = 0x010101;
  MonitorSettingsForm form(odd);
  EXPECT_EQ(S(form.intervalText), "300");
  // The background's default is the desktop's button face, as a missing entry reads.
  static constexpr MonitorPrefs::Colour kFace = 0x2B2B2B;
  MonitorPrefs::SetButtonFaceSource([] { return kFace; });
  form.ResetToDefaults();
  // The source is set for the whole process, so it is taken away right after the reset has used it
  // and cannot reach other tests. The form must keep the colour it was given.
  MonitorPrefs::SetButtonFaceSource(nullptr);
  EXPECT_EQ(S(form.intervalText), "60");
  EXPECT_EQ(S(form.graphCountText), "20");
  MonitorSettings expected;
  expected.backColour = kFace;
  EXPECT_EQ(form.Result(), expected);
  // Pins the stored default itself (0xC03010). The comparison above would not notice a changed
  // default, since both sides would change together.
  EXPECT_EQ(form.Result().graphChan1Colour, 12595216u);
}

// Save() and Load() must agree for every field, so the colours all differ and two swapped entries
// would be noticed. The graph switch is set to 1 beforehand to show that Save() writes 0 over it.
TEST(MonitorSettingsStore, SavesAllNineAndRepairsOutOfRangeReads) {
  constexpr quint32 kSerial = 0x00C0FFEE;
  MonitorSettings s;
  s.interval = 3600;
  s.viewDataNum = 100;
  s.dataColour = 0x0000FF;
  s.backColour = 0x00FF00;
  s.graphBackColour = 1;
  s.graphChan1Colour = 2;
  s.graphChan2Colour = 3;
  s.graphChan3Colour = 4;
  MonitorPrefs(kSerial).setGraphOn(1);
  s.Save(kSerial);
  EXPECT_EQ(MonitorSettings::Load(kSerial), s);
  EXPECT_EQ(MonitorPrefs(kSerial).graphOn(), 0) << "the graph switch is written off";

  const QString section = MonitorPrefs::SectionName(kSerial);
  // Written past Save() to place values in the store that the dialog would refuse. Load() brings
  // them to the nearest bound: 2 becomes 5, and 500 becomes 100.
  settings::WriteInt(section, QStringLiteral("Intvl"), 2);
  settings::WriteInt(section, QStringLiteral("viewDataNum"), 500);
  EXPECT_EQ(MonitorSettings::Load(kSerial).interval, 5);
  EXPECT_EQ(MonitorSettings::Load(kSerial).viewDataNum, 100);
  // The entry is taken as a signed 16-bit number, so 65535 ends at the lower bound of 5 and not at
  // 3600.
  settings::WriteInt(section, QStringLiteral("Intvl"), 65535);  // -1 in 16 bits
  EXPECT_EQ(MonitorSettings::Load(kSerial).interval, 5);
  settings::WriteInt(section, QStringLiteral("Intvl"), 9999);
  EXPECT_EQ(MonitorSettings::Load(kSerial).interval, 3600);
}

}  // namespace
}  // namespace aq50::monitor
